// Ids of Pelvor's resources.
#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128
#define IDD_TEMPRANGE 130
#define IDB_TEMPMARK 131
#define IDD_VALUEINPUT 178

// Commands.
#define ID_SET_TEMP_RANGE 32771
#define ID_VIEW_STYLE1 32772 // tool bar buttons nothing handles
#define ID_VIEW_STYLE2 32773
#define ID_VIEW_STYLE3 32774

// The temperature range dialog.
#define IDC_LOWEST 1000
#define IDC_HIGHEST 1001
#define IDC_TEMPSTEP 1002
#define IDC_CHANNELS 1003
#define IDC_LOWEST_MARK 1004
#define IDC_HIGHEST_MARK 1005

// The value dialog.
#define IDC_VALUE 1091

// Texts.
#define IDS_FORMAT_ERROR 61446
#define IDS_RANGE_EXCEEDED 61455
#define IDS_CORNER 61456
// The file dialogs' words, one after the other in the order the dialog layer reads them: open
// and save captions, the two labels, read-only, open, save and cancel buttons, and the questions
// of a missing path, a missing file and a file to replace.
#define IDS_FILE_DIALOG_FIRST 62000
// The message boxes' button words, one after the other in the order the dialog layer reads
// them: OK, Cancel, Abort, Retry, Ignore, Yes and No.
#define IDS_MESSAGE_BOX_FIRST 62020
