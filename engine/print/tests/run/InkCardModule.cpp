// A stand-in for the outside ink-card module: its eight entry points, which do nothing. Built a
// second time without the last entry point.
#include "platform/WinTypes.h"

ZIRA_C_API int QZ_RFIDOpen() {
    return 0;
}
ZIRA_C_API int QZ_RFIDClose() {
    return 0;
}
ZIRA_C_API int QZ_RFIDQuery() {
    return 0;
}
ZIRA_C_API int QZ_RFIDGetCardInfo() {
    return 0;
}
ZIRA_C_API int QZ_RFIDKillCard() {
    return 0;
}
ZIRA_C_API int QZ_RFIDReadInkV() {
    return 0;
}
ZIRA_C_API int QZ_RFIDReduceInkV() {
    return 0;
}
#ifndef INK_CARD_WITHOUT_GPS
ZIRA_C_API int QZ_RFIDGetGPSInfo() {
    return 0;
}
#endif
