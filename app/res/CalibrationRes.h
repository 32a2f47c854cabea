// Ids of the calibration resources in the language module: the maintenance view's tab strip, the
// calibration page, the calibration wizard and its pages, the step value conversion dialog, the
// pictures of the calibration pattern controls and their texts.
#pragma once

#include "TextIds.h"

// Dialog templates.
#define IDD_ADJUST_PAGE 160
#define IDD_STP_VAL_CONV 285
#define IDD_ADJ_WIZARD 307
#define IDD_AW_STEP_PAGE 309
#define IDD_AW_CLR_OFF_PAGE 317
#define IDD_AW_RETV_PAGE 318

// Controls of the calibration page.
#define IDC_CHROMATIC_GRID 1023
#define IDC_STEP_RULER 1026
#define IDC_BIDIR_LEVEL1 1130
#define IDC_BIDIR_LEVEL2 1214
#define IDC_BIDIR_LEVEL3 1133
#define IDC_ORIGIN_X 1191
#define IDC_CHECK_1112 1112
#define IDC_GRAY_MODE 1115
#define IDC_PER_HEAD 1116
#define IDC_PARALLEL_ALT 1117
#define IDC_PRINT_DIRECTION 1121
#define IDC_PRINT_SPEED 1122
#define IDC_DERIVE_DIRECTION 1140
#define IDC_COPY_SPEED 1142
#define IDC_STORE 1145
#define IDC_HEAD_Y_CHART 1182
#define IDC_STEP_CHART_MENU 1231
#define IDC_RESTORE_OFFSETS 1232
#define IDC_APPLY_MEDIUM 1233
#define IDC_NOZZLE_STATUS 1234
#define IDC_COLOR_CHART 1235
#define IDC_COLOR_CORRECTION 1236
#define IDC_BIDIR_CHART_MENU 1237
#define IDC_STEP_TEST 1238
#define IDC_INK_JET_VOLUME 1239
#define IDC_PARALLELISM_CHART 1260
#define IDC_OPEN_WIZARD 1261
#define IDC_HOT_LEVEL1 51587
#define IDC_HOT_LEVEL2 51589
#define IDC_HOT_LEVEL3 51591
#define IDC_GROUP_BIDIR 51593
#define IDC_GROUP_CHARTS 51594

// Controls of the wizard and its pages.
#define IDC_WIZ_PRINT 1140
#define IDC_WIZ_NOZZLE 1141
#define IDC_WIZ_BACK 1201
#define IDC_WIZ_NEXT 1202
#define IDC_WIZ_BANNER 1205
#define IDC_WIZ_INTRO 1206
#define IDC_WIZ_PICTURE 1207
#define IDC_AW_PASS 1121
#define IDC_AW_FACTOR 1203
#define IDC_AW_ERROR 1204
#define IDC_AW_COMPUTE 1140
#define IDC_AW_APPLY_BASE 1141
#define IDC_AW_SPEED 1204
#define IDC_AW_COPY 1142

// Controls of the step value conversion dialog.
#define IDC_CONV_MEASURED 1134
#define IDC_CONV_RESULT 1135

// Pictures: tab strip (inactive, active), label cells by height, wizard banners and picture.
#define IDB_TAB_INACTIVE 191
#define IDB_TAB_ACTIVE 192
#define IDB_LABEL_91 193
#define IDB_LABEL_41 194
#define IDB_LABEL_61 265
#define IDB_LABEL_131 266
#define IDB_LABEL_111 267
#define IDB_WIZ_PARALLEL 313
#define IDB_WIZ_STEP0 315
#define IDB_WIZ_START 321
