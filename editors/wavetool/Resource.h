// Resource and control ids of the waveform editor.
#pragma once

#define IDR_MAINFRAME 128
#define IDS_OLE_INIT_FAILED 100
#define IDS_TITLE_PREFIX 109
#define IDS_ASK_SAVE_CHANGES 110
// The file dialogs' words, one after the other in the order the dialog layer reads them (the
// open and save captions, the labels, the buttons and the three questions).
#define IDS_FILE_DIALOG_FIRST 62000
// The message boxes' button words, one after the other in the order the dialog layer reads them
// (OK, Cancel, Abort, Retry, Ignore, Yes, No).
#define IDS_MESSAGE_BOX_FIRST 62020

#define IDD_CHART_DIALOG 311
#define IDD_PASSWORD_DIALOG 312
#define IDI_CHECK_OFF 315
#define IDI_CHECK_ON 316
#define IDI_EXIT 317
#define IDI_OPEN 318
#define IDI_SAVE 319
#define IDI_SAVE_AS 320

#define IDC_GRAY_PULSES 1007
#define IDC_GRAY_VALUE 1008
#define IDC_GRAY_BITS 1009
#define IDC_CHART 1011
#define IDC_TEMP1 1012
#define IDC_TEMP2 1013
#define IDC_TEMP3 1014
#define IDC_TEMP4 1015
#define IDC_TEMP5 1016
#define IDC_TEMP6 1017
#define IDC_TEMP7 1018
#define IDC_TEMP8 1019
#define IDC_OPEN 1020
#define IDC_SAVE 1021
#define IDC_PASSWORD 1022
#define IDC_SAVE_AS 1023
#define IDC_NAME 1024
#define IDC_SLOPE5 1027
#define IDC_SLOPE4 1028
#define IDC_SLOPE6 1029
#define IDC_SLOPE8 1030
#define IDC_SLOPE7 1031
#define IDC_TIME5 1032
#define IDC_TIME4 1033
#define IDC_SLOPE1 1034
#define IDC_SLOPE2 1035
#define IDC_SLOPE3 1036
#define IDC_BASE_VOLTAGE 1037
#define IDC_TIME3 1038
#define IDC_TIME6 1039
#define IDC_TIME8 1040
#define IDC_TIME7 1041
#define IDC_TIME1 1042
#define IDC_TIME2 1043
#define IDC_RATIO1 1044
#define IDC_RATIO2 1045
#define IDC_RATE_MODE 1047
#define IDC_TABLE_TABS 1056
#define IDC_PULSE_TABS 1057
#define IDC_RATIO3 1058
#define IDC_RATIO5 1059
#define IDC_RATIO4 1060
#define IDC_RATIO6 1061
#define IDC_RATIO7 1062
#define IDC_RATIO8 1063
#define IDC_COLOUR 1065
#define IDC_COPY_TARGET 1066
#define IDC_COPY_TO 1067
#define IDC_MASK0 1068
#define IDC_COPY_TO_ALL 1069
#define IDC_MASK1 1075
#define IDC_MASK2 1076
#define IDC_MASK3 1077
#define IDC_MASK4 1078
#define IDC_MASK5 1079
#define IDC_MASK6 1080
#define IDC_MASK7 1081
