// Ids of the print workspace's resources in the language module.
#pragma once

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

// The job preview: the picture shown when a file or task has no preview.
#define IDB_NO_PREVIEW 153
