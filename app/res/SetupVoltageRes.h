// Ids of the voltage and temperature page's resources in the language module.
#pragma once

#include "TextIds.h"

#define IDD_VOLTAGE_PAGE 187
#define IDC_VT_GRID 1188
#define IDC_VT_STATE 1094
#define IDC_VT_SET 1207
#define IDC_VT_INKCFG 1206
#define IDC_VT_OPTION 1208
#define IDC_VT_APPLY 1187
#define IDC_VT_VOLADJ 1140
#define IDC_VT_LOADCFG 1141
#define IDC_VT_IMPORT 1146
#define IDC_VT_EXPORT 1147
#define IDC_VT_WAVEINFO 1135
#define IDC_VT_WAVELABEL 1136
#define IDC_VT_INKLABEL 1162

// The head serial number dialog.
#define IDD_HEAD_SERIAL 357
#define IDC_SN_FIELD1 1004
#define IDC_SN_FIELD2 1005
#define IDC_SN_FIELD3 1006
#define IDC_SN_FIELD4 1007
