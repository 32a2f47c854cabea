// Ids of the set-up area's access, device-block and ink resources in the language module.
#pragma once

// The access code dialog: the code, the new password twice, the change and the expand buttons.
#define IDD_PW_INPUT 166
#define IDC_PW_CODE 1103
#define IDC_PW_NEW 1106
#define IDC_PW_AGAIN 1109
#define IDC_PW_CHANGE 1114
#define IDC_PW_EXPAND 3

// The device block store dialog.
#define IDD_SYSOPT_STORE 335
#define IDC_STORE_ERASE 5
#define IDC_STORE_OPT_9 1098
#define IDC_STORE_OPT_8 1099
#define IDC_STORE_OPT_4 1089
#define IDC_STORE_OPT_10 1114
#define IDC_STORE_OPT_6 1095
#define IDC_STORE_OPT_1 1087
#define IDC_STORE_OPT_7 1097
#define IDC_STORE_KIND 1227
#define IDC_STORE_DRIVER 1078
#define IDC_STORE_NAME 1228
#define IDC_STORE_OPERATOR 1230
#define IDC_STORE_CODE 1231
#define IDC_STORE_XDPI 1229
#define IDC_STORE_LAST 1226

// Texts.
#define IDS_PW_WRONG 51641
#define IDS_PW_DIFFER 51642
#define IDS_PW_TITLE 51644
#define IDS_STORE_FAILED 51755
#define IDS_STORE_DONE 51757
#define IDS_STORE_BAD_NAME 51758

// The ink estimate dialog.
#define IDD_INK_ESTIMATE 193
#define IDC_INK_PROGRESS 1132
#define IDC_INK_CHART 1134
#define IDS_INK_BAD_DEPTH 51759
