// Ids of the library's own pictures. They sit apart from the application's ids (1001, 1002 and
// the 12xxx block), and are found by id through the resource chain from any module.
#pragma once

#define IDB_PROGRESS_REST 1001
#define IDB_PROGRESS_DONE 1002
#define IDB_CHECKED_WEAVE 12137
#define IDB_CLOSE_HOVER 12147
#define IDB_CLOSE_NORMAL 12148
#define IDB_CLOSE_PRESSED 12149
#define IDC_SKIN_HAND 12151
#define IDB_CHECK_RADIO 12159
#define IDB_MAX_PRESSED 12164
#define IDB_MAX_HOVER 12165
#define IDB_MAX_NORMAL 12166
#define IDB_MIN_PRESSED 12167
#define IDB_MIN_HOVER 12168
#define IDB_MIN_NORMAL 12169
#define IDB_COMBO_DROP 12171
#define IDB_TITLE_BAND 12172
