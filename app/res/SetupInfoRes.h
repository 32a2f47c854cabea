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

// The usage statistics dialog.
#define IDD_USAGE_INFO 340
#define IDC_USAGE_RECORDS 1136
#define IDC_USAGE_SHOW_RECORDS 1137
#define IDC_USAGE_INKS 1138
#define IDC_USAGE_SHOW_INKS 1139
#define IDC_USAGE_DATE 1143
#define IDC_USAGE_COUNTER_A 1217
#define IDC_USAGE_COUNTER_B 1220
#define IDC_USAGE_COUNTER_C 1216
#define IDC_USAGE_COUNTER_D 1218
#define IDS_USAGE_CHANNEL 159
#define IDS_USAGE_COLOUR 170
#define IDS_USAGE_TOTAL 166
#define IDS_USAGE_SINCE_START 168
#define IDS_USAGE_MONTH 162
#define IDS_USAGE_FOURTH 171
#define IDS_RECORD_NUMBER 51523
#define IDS_RECORD_NAME 185
#define IDS_RECORD_START 180
#define IDS_RECORD_DURATION 179
#define IDS_RECORD_RESULT 181
#define IDS_RECORD_FINISHED 51768
#define IDS_RECORD_FAILED 51769
#define IDS_RECORD_STOPPED 51770
