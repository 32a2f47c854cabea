// Ids of the print workspace's resources in the language module.
#pragma once

#include "TextIds.h"

// The report window (print records and message details).
#define IDD_REPORT 223
#define IDC_REPORT_LABEL2 1139
#define IDC_REPORT_LABEL1 1140
#define IDC_REPORT_CODE 1193
#define IDC_REPORT_TIME 1194
#define IDC_REPORT_TEXT 1195
#define IDC_REPORT_OLDER 1196
#define IDC_REPORT_NEWER 1197
#define IDC_REPORT_SWITCH 1198
#define IDC_REPORT_DELETE 1199

// The job queue's dialogs: wait for the work, print dialog, pause prompt, print size.
#define IDD_WORK_READY 276
#define IDD_PRINT_DIALOG 316
#define IDD_PRINT_PAUSE 326
#define IDD_PRINT_SIZE 328
#define IDC_PAUSE_END 1229
#define IDC_SIZE_ORIGIN_X 1095
#define IDC_SIZE_WIDTH 1208
#define IDC_SIZE_HEIGHT 1210
#define IDC_PD_INK_ESTIMATE 3
#define IDC_PD_LAYER2_SET 4
#define IDC_PD_LAYER3_SET 5
#define IDC_PD_LAYER2_CLEAR 6
#define IDC_PD_LAYER3_CLEAR 7
#define IDC_PD_INFO 1001
#define IDC_PD_NAME 1002
#define IDC_PD_CROP 1003
#define IDC_PD_COPIES_ON 1006
#define IDC_PD_MODE 1008
#define IDC_PD_LABEL 1010
#define IDC_PD_OFF_ACROSS 1019
#define IDC_PD_OFF_ALONG 1021
#define IDC_PD_CROP_W 1024
#define IDC_PD_CROP_H 1028
#define IDC_PD_COPIES_ACROSS 1030
#define IDC_PD_COPIES_ALONG 1032
#define IDC_PD_GAP_X 1035
#define IDC_PD_GAP_Y 1037
#define IDC_PD_SPEED_OVERRIDE 1040
#define IDC_PD_LAYER1 1052
#define IDC_PD_LAYER2 1053
#define IDC_PD_LAYER3 1054
#define IDC_PD_PREVIEW 1057
#define IDC_PD_SPEED 1078
#define IDC_PD_JOB_COPIES 1099
#define IDC_PD_REVERSE 1100
#define IDC_PD_MEDIA_CHECK 1101
#define IDC_PD_BOTTOM_UP 1102
#define IDC_PD_DIR_PER_COPY 1115
#define IDC_PD_MEDIA_DETECT 1116
#define IDC_PD_OPTION_1117 1117
#define IDC_PD_WHITE 1121
#define IDC_PD_VARNISH 1123
#define IDC_PD_MIRROR 1138
#define IDC_PD_WHITE_LAYER 1140
#define IDC_PD_LAYOUT 1160
#define IDC_PD_ORIGIN_X 1191
#define IDC_PD_ORIGIN_Y 1192
#define IDC_PD_MACHINE_TEXT 1194
#define IDC_PD_PRINT_SIZE 1227
#define IDC_PD_NO_WHITE 1256

// The job preview: the picture shown when a file or task has no preview.
#define IDB_NO_PREVIEW 153

// The print status panel's buttons (normal, hover, disabled; pressed shows the normal one).
#define IDB_ADD_FILES 172
#define IDB_ADD_FILES_HOVER 173
#define IDB_ADD_FILES_OFF 183
#define IDB_ORIGIN_HERE 273
#define IDB_ORIGIN_HERE_HOVER 272
#define IDB_ORIGIN_HERE_OFF 271
#define IDB_NOZZLE_PRINT 185
#define IDB_NOZZLE_PRINT_HOVER 188
#define IDB_NOZZLE_PRINT_OFF 186

// The job list: its job icon (also the thumbnail of a preview that could not be made), the row
// state pictures (16 x 16 cells, magenta key) and the pictures of its first two column titles.
#define IDI_JOB 135
#define IDB_JOB_STATES 202
#define IDB_JOB_HEADER_NUMBER 204
#define IDB_JOB_HEADER_NAME 149

// The print dialog's caption icon.
#define IDI_PRINT_DIALOG 164

// The print status panel (the print screen's work view): template 102, or 282 on a flatbed or
// roll machine (with the Y origin).
#define IDD_WORK_VIEW 102
#define IDD_WORK_VIEW_XY 282
#define IDC_WV_PROGRESS 1033
#define IDC_WV_NAME 1038
#define IDC_WV_IMAGE 1041
#define IDC_WV_SIZE 1044
#define IDC_WV_EMPTY 1047
#define IDC_WV_RIP 1049
#define IDC_WV_STATE 1055
#define IDC_WV_PREVIEW 1057
#define IDC_WV_RATE 1059
#define IDC_WV_PASSES 1062
#define IDC_WV_REMAINING 1064
#define IDC_WV_BUTTONS 1067
#define IDC_WV_OPTIONS 1075
#define IDC_WV_SPEED 1083
#define IDC_WV_ORIGIN_MODE 1084
#define IDC_WV_DIRECTION 1086
#define IDC_WV_ORIGIN_X 1095
#define IDC_WV_ORIGIN_Y 1096
#define IDC_WV_ADD_FILES 40000
#define IDC_WV_SHIFT 40001
#define IDC_WV_ORIGIN_HERE 40002
#define IDC_WV_NOZZLE_PRINT 40003

// The white-layer dialog: generation settings, progress and the preview of the layer.
#define IDD_WBG_PROC 275
#define IDC_WBG_FILL 1100
#define IDC_WBG_PREVIEW 1104
#define IDC_WBG_PROGRESS 1107
#define IDC_WBG_SOLID 1112
#define IDC_WBG_MERGE 1115
#define IDC_WBG_MODE 1121
#define IDC_WBG_START 1140
#define IDC_WBG_GAIN 1149
#define IDC_WBG_THRESHOLD 1151
#define IDC_WBG_ERODE 1153
#define IDC_WBG_FILL_DENSITY 1195
// Posted by the white-layer worker to its dialog: wParam the progress 0..100, 101 at the end.
#define WM_WBG_PROGRESS (WM_APP + 0x4B0)

// The thumbnail list's view filter: unprinted files only, a date range or a recent period.
#define IDD_IMG_FILTER 181
#define IDC_FLT_UNPRINTED 1169
#define IDC_FLT_DATE 1171
#define IDC_FLT_RANGE 1173
#define IDC_FLT_RECENT 1175
#define IDC_FLT_PERIOD 1177
#define IDC_FLT_OPTION 1179
#define IDC_FLT_START 1181
#define IDC_FLT_END 1184
