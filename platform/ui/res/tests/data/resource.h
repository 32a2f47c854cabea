//{{NO_DEPENDENCIES}}
// Ids of the test resource script.
//
#define IDI_APP                         135
#define IDD_SETTINGS                    132
#define IDD_PLAIN                       133
#define IDB_LOGO                        137
#define IDR_MAIN_MENU                   142
#define IDR_EX_MENU                     143
#define IDC_HAND                        12151
// CompiledDialogTest.cpp names its controls by the bare numbers 1001, 1003 and 1004, which are the
// values of IDC_NAME, IDC_BIDI and IDC_FAST here, so renumbering these leaves those constants out
// of step.
#define IDC_NAME                        1001
#define IDC_MODE                        1002
#define IDC_BIDI                        1003
#define IDC_FAST                        1004
#define IDC_SLOW                        1005
#define IDC_PIC                         1006
#define IDC_LIST                        1007
#define IDC_HIDDEN                      1008
#define IDC_SCROLL                      1009
#define IDC_FILES                       1010
#define IDC_UNIT                        1011
#define IDC_TITLE                       1012
#define IDC_KEEP                        1013
#define IDC_MANUAL                      1014
#define IDC_WIDTH 1015
#define IDC_PLAIN 1016
#define ID_VIEW_THUMBS                  32771
#define ID_VIEW_DETAILS                 32772
#define IDS_FIFTEEN                     15
#define IDS_SIXTEEN                     16
#define IDS_ESCAPES                     100
#define IDS_RUNNING                     51670

// Next default values for new objects
//
#ifdef APSTUDIO_INVOKED
#ifndef APSTUDIO_READONLY_SYMBOLS
#define _APS_NEXT_RESOURCE_VALUE        144
// Each next value is one past the highest id of its kind above: commands end at ID_VIEW_DETAILS
// 32772, controls at IDC_PLAIN 1016, resources at IDR_EX_MENU 143, and the last plain symbol,
// IDS_ESCAPES, is 100.
#define _APS_NEXT_COMMAND_VALUE         32773
#define _APS_NEXT_CONTROL_VALUE 1017
#define _APS_NEXT_SYMED_VALUE           101
#endif
#endif
