// Ids of the motion set-up's resources in the language module: the motion and media-head pages,
// the motion test dialog and the small media, lifter, detection-height and step-test dialogs.
// Controls keep one id wherever they appear, so the pages share names for the same number.
#pragma once

#include "TextIds.h"

// Templates.
#define IDD_MOTION_PAGE 132
#define IDD_MEDIA_HEAD_PAGE 277
#define IDD_MOTION_DEBUG 296
#define IDD_MEDIA_THICKNESS 300
#define IDD_MEDIA_LIFTER 301
#define IDD_MEDIA_POSITION 308
#define IDD_DETECT_HEIGHT 311
#define IDD_STEP_TEST 361

// Pictures.
#define IDB_MEDIA_HEAD 299

// Motion page: speed-level limits, move modules, distances.
#define IDC_MOT_XLIMIT0 1215
#define IDC_MOT_XLIMIT1 1095
#define IDC_MOT_XLIMIT2 1216
#define IDC_MOT_XLIMIT3 1217
#define IDC_MOT_XLIMIT4 1218
#define IDC_MOT_YLIMIT0 1219
#define IDC_MOT_YLIMIT1 1220
#define IDC_MOT_YLIMIT2 1221
#define IDC_MOT_YLIMIT3 1222
#define IDC_MOT_YLIMIT4 1223
#define IDC_MOT_FLAG6 1224
#define IDC_MOT_XMODULE 1238
#define IDC_MOT_YMODULE 1239
#define IDC_MOT_YENCODER 1063
#define IDC_MOT_AXIS112 1065
#define IDC_MOT_XACCEL 1242
#define IDC_MOT_YACCEL 1244
#define IDC_MOT_YSYNC 1137
#define IDC_MOT_AXIS34908 1115
#define IDC_MOT_PULSE2 1055
#define IDC_MOT_CLEANING 1062
#define IDC_MOT_XTRAVEL 1051
#define IDC_MOT_EDGE 1056
#define IDC_MOT_WIPEX 1058
#define IDC_MOT_CLEANPOS 1057
#define IDC_MOT_XORIGIN 1054
#define IDC_MOT_CAPX 1061
#define IDC_MOT_YTRAVEL 1010
#define IDC_MOT_57864 1066
#define IDC_MOT_BACKSTEP 1064
#define IDC_MOT_XTEST 1240
#define IDC_MOT_YSEARCH 1241
#define IDC_MOT_PULSE1 1068
#define IDC_MOT_SAVE 1187
#define IDC_MOT_MEASURE_X 1077
#define IDC_MOT_MEASURE_Y 1080
#define IDC_MOT_RANGE_X 1319
#define IDC_MOT_RANGE_Y 1081
#define IDC_MOT_RELOAD 1108

// The labels of the motion page's advanced fields: ids of the page's access table, so that a
// label is shown and hidden with its field.
#define IDC_MOT_LABEL_XTRAVEL 1082
#define IDC_MOT_LABEL_XORIGIN 1085
#define IDC_MOT_LABEL_WIPEX 1088
#define IDC_MOT_LABEL_EDGE 1090
#define IDC_MOT_LABEL_YTRAVEL 1092
#define IDC_MOT_LABEL_YENCODER 1094
#define IDC_MOT_LABEL_AXIS112 1097
#define IDC_MOT_LABEL_PULSE1 1098
#define IDC_MOT_LABEL_PULSE2 1100
#define IDC_MOT_LABEL_CLEANPOS 1091
#define IDC_MOT_LABEL_CAPX 1103
#define IDC_MOT_LABEL_YSYNC 1102
#define IDC_MOT_LABEL_CLEANING 1198
#define IDC_MOT_LABEL_57864 1104
#define IDC_MOT_LABEL_BACKSTEP 1107

// Media-head page.
#define IDC_MH_GAP 1119
#define IDC_MH_BASE 1124
#define IDC_MH_HEIGHT 1133
#define IDC_MH_JOG_DISTANCE 1131
#define IDC_MH_JOG_SPEED 1121
#define IDC_MH_STEPS 1122
#define IDC_MH_DETECTOR_OFFSET 1125
#define IDC_MH_STEPS2 1134
#define IDC_MH_DETECTOR_X 1139
#define IDC_MH_DETECTOR_Y 1144
#define IDC_MH_USE_STEPS2 1136
#define IDC_MH_BIT12 1135
#define IDC_MH_BIT4 1146
#define IDC_MH_BIT30 1147
#define IDC_MH_NO_PREMOVE 1148
#define IDC_MH_OPT2_BIT24 1100
#define IDC_MH_JOG_FREE 1137
#define IDC_MH_JOG_UP 1126
#define IDC_MH_JOG_DOWN 1127
#define IDC_MH_LAMP_UPPER 1129
#define IDC_MH_LAMP_ZERO 1128
#define IDC_MH_LAMP_LOWER 1132
#define IDC_MH_POSITION 1123
#define IDC_MH_APPLY 1145
#define IDC_MH_MOVE 1143
#define IDC_MH_DETECT 1182
#define IDC_MH_DETECTOR 1141
#define IDC_MH_HOME 1140
#define IDC_MH_STEPS_LABEL 1115
#define IDC_MH_SPEED_LABEL 1120

// Motion test dialog.
#define IDC_DBG_Y1_POS 1157
#define IDC_DBG_Y2_POS 1162
#define IDC_DBG_X_POS 1167
#define IDC_DBG_H_POS 1172
#define IDC_DBG_Y_FLAGS 1112
#define IDC_DBG_SPEED 1121
#define IDC_DBG_SPEED2 1122
#define IDC_DBG_SAVE 1145
#define IDC_DBG_SIZE 1140

// Media thickness, position, lifter and detection-height dialogs.
#define IDC_THK_HEIGHT 1174
#define IDC_THK_GAP 1175
#define IDC_THK_DETECT_HEIGHT 1176
#define IDC_THK_LIFTER 1178
#define IDC_THK_SET 1179
#define IDC_THK_DETECT 1180
#define IDC_THK_MEASURE 1181
#define IDC_POS_X 1202
#define IDC_POS_Y 1204
#define IDC_POS_X_NOW 1201
#define IDC_POS_Y_NOW 1203
#define IDC_POS_GO 3
#define IDC_LIFT_AMOUNT 1176
#define IDC_LIFT_UP 1175
#define IDC_LIFT_DOWN 1177
#define IDC_MMVAL_VALUE 1176

// Step test dialog.
#define IDC_STP_FACTOR 1243
#define IDC_STP_NOZZLES 1240
#define IDC_STP_WIDTH 1241
#define IDC_STP_LENGTH 1242
#define IDC_STP_COLOUR0 1284
#define IDC_STP_COLOUR1 1285
#define IDC_STP_COLOUR2 1286
#define IDC_STP_COLOUR3 1287
#define IDC_STP_RUN 1140
#define IDC_STP_TAKE 1145
