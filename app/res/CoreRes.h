// Ids of the application core's resources in the language module: the message box and strip,
// the status widgets, the dialog bases and the texts the core itself shows.
#pragma once

#include "TextIds.h"

// Dialog templates and their controls.
#define IDD_RIPINFO 154
#define IDD_MSGBOX 212
#define IDD_DIGITAL_EDIT 332
#define IDC_DIGITAL_VALUE 1204
#define IDD_IMGQUERY 352
#define IDC_IMGQUERY_TEXT 1246
#define IDC_IMGQUERY_APPLY 1284

// Frame of the stand-alone dialogs (CXPDialogEx).
#define IDB_XP_BOTTOM_MID 224
#define IDB_XP_BOTTOM_LEFT 225
#define IDB_XP_BOTTOM_RIGHT 226
#define IDB_XP_MID_LEFT 228
#define IDB_XP_MID_RIGHT 229
#define IDB_XP_TOP_MID 230
#define IDB_XP_TOP_LEFT 231
#define IDB_XP_TOP_RIGHT 232
// Frame of the information windows (CGInfoDlgEx) and the information window's background.
#define IDB_INFO_BOTTOM_LEFT 152
#define IDB_INFO_BOTTOM_MID 155
#define IDB_INFO_BOTTOM_RIGHT 156
#define IDB_INFO_MID_LEFT 157
#define IDB_INFO_MID_RIGHT 158
#define IDB_INFO_TOP_LEFT 165
#define IDB_INFO_TOP_MID 167
#define IDB_INFO_TOP_RIGHT 168
#define IDB_RIPINFO_BACK 169
// Splitter bars: for bars higher than wide, and wider than high.
#define IDB_SPLIT_TALL 198
#define IDB_SPLIT_WIDE 200
// Digit cells of the two digit displays.
#define IDB_LED_DIGITS 205
#define IDB_POS_DIGITS 221
// Level icons of the message strip (16 x 16, one per level).
#define IDB_MSG_LEVELS 210
// Icons of the message box.
#define IDB_MSGBOX_INFORMATION 214
#define IDB_MSGBOX_QUESTION 215
#define IDB_MSGBOX_EXCLAMATION 216
#define IDB_MSGBOX_HAND 217
// The run-information line: its background pattern and its state icons.
#define IDB_RUNINFO_BACK 233
#define IDB_RUNINFO_STATES 340
