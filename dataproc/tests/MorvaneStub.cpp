// A stand-in for the outside mask module. Built twice: with all four entry points, and with
// MORVANE_WITHOUT_RELEASE lacking the last one.
#include "platform/WinTypes.h"

ZIRA_C_API int QZ_InitTaskMask(int, int, int, int, int, int, int, int, int, int *) {
    return 0;
}
ZIRA_C_API int QZ_GetPassImgLineOff(unsigned int, int) {
    return -1;
}
ZIRA_C_API int QZ_SrcDataLineMask(unsigned char *, int, unsigned int, int) {
    return 0;
}
#ifndef MORVANE_WITHOUT_RELEASE
ZIRA_C_API int QZ_ReleaseMask() {
    return 1;
}
#endif
