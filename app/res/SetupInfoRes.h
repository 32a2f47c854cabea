// Ids of the set-up area's access, device-block and ink resources in the language module.
#pragma once

#include "TextIds.h"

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

// The ink estimate dialog.
#define IDD_INK_ESTIMATE 193
#define IDC_INK_PROGRESS 1132
#define IDC_INK_CHART 1134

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

// The ink jet volume dialog and its grid.
#define IDD_INKJET_VOL 358
#define IDC_INKJET_APPLY 3
#define IDC_INKJET_GRID 1251
#define IDC_INKJET_MASK 1121
#define IDC_INKJET_REPEAT 1252

// The defective jet list of one head.
#define IDD_PH_DEFECT 370
#define IDC_DEFECT_JET 1303
#define IDC_DEFECT_GROUP 1304
#define IDC_DEFECT_HEAD 1305
#define IDC_DEFECT_LIST 1306
#define IDC_LIST_ADD 1140
#define IDC_LIST_DELETE 1141

// The jet range list of one head.
#define IDD_PH_INKCTRL 368
#define IDC_RANGE_LIST 1300
#define IDC_RANGE_GROUP 1301
#define IDC_RANGE_HEAD 1302
#define IDC_RANGE_MODE 1121
#define IDC_RANGE_FIRST 1296
#define IDC_RANGE_LAST 1297
#define IDC_RANGE_RATIO 1298
#define IDC_RANGE_MODIFY 1307

// The colour correction dialog, its grid and the value for several heads of a group.
#define IDD_PH_CLR 337
#define IDC_CLR_GRID 1230
#define IDD_XOFF_ARRAY 338
#define IDC_XOFF_HEAD_1 1112
#define IDC_XOFF_HEAD_2 1113
#define IDC_XOFF_HEAD_3 1114
#define IDC_XOFF_HEAD_4 1115
#define IDC_XOFF_VALUE 1204

// The system information page of the maintenance view.
#define IDD_SYSINFO_PAGE 195
#define IDC_SYSINFO_RIPS 1066
#define IDC_SYSINFO_DEFAULT 1070
#define IDC_SYSINFO_RIP_INDEX 1072
#define IDC_SYSINFO_CONFIG 1170
#define IDC_SYSINFO_VERSION 1172
#define IDC_SYSINFO_HARDWARE 1174
#define IDC_SYSINFO_INSTALL 1141
