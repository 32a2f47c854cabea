// Exports kept from the older generation of the interface for programs that still call them: the
// board has nothing behind them, so they send nothing, change nothing and give a fixed result.
// The always-1 body also stands for the older interface's head-board check, which always passes.
#include "device/vodrak/LegacyDeviceApi.h"

#define VODRAK_FIXED(name, result)                                                                 \
    INT name(...) {                                                                                \
        return result;                                                                             \
    }

VODRAK_FIXED(FPGAWrite, 0)
VODRAK_FIXED(IMG_ReadImgMemory, 0)
VODRAK_FIXED(IMG_SetManualPrt, 0)
VODRAK_FIXED(MOV_ClearRunFlag, 0)
VODRAK_FIXED(MOV_GetYEncValue, 0)
VODRAK_FIXED(MOV_SetAxisPresetValue, 0)
VODRAK_FIXED(SYS_GetDoorSwitchState, 0)
VODRAK_FIXED(SYS_GetPaperState, 0)
VODRAK_FIXED(SYS_SetCycyleDelay, 0)
VODRAK_FIXED(SYS_SetPhTemperature, 0)
VODRAK_FIXED(SYS_SetPrintPulseWidth2, 0)
VODRAK_FIXED(SYS_SetSptOutTbl, 0)
VODRAK_FIXED(SYS_SetXDualBank, 0)

VODRAK_FIXED(IMG_SetFlashParam, 1)
VODRAK_FIXED(IMG_VirtualPrint, 1)
VODRAK_FIXED(MCA_LockMecHeight, 1)
VODRAK_FIXED(MOV_MoveCapLifter, 1)
VODRAK_FIXED(MOV_XIsSecurity, 1)
VODRAK_FIXED(SYS_GetMovRevInuput, 1)
VODRAK_FIXED(SYS_GetScraperLifterState, 1)
VODRAK_FIXED(SYS_GetSystemID, 1)
VODRAK_FIXED(SYS_GetUVShadeState, 1)
VODRAK_FIXED(SYS_OWASetAccMode, 1)
VODRAK_FIXED(SYS_SetBluePrintUVStepWorkMode, 1)
VODRAK_FIXED(SYS_SetHVState, 1)
VODRAK_FIXED(SYS_SetPhWorkMode, 1)
VODRAK_FIXED(SYS_SetScrapMotionRun, 1)

// The ones the print engine calls, with the arguments it passes.
INT SYS_PHBComIsOk(INT) {
    return 1;
}
INT SYS_RestartDSP() {
    return 1;
}
INT SYS_SetPVDCapStatck(INT, INT, INT) {
    return 1;
}
INT SYS_SetRevOutMask(UINT) {
    return 1;
}
INT SYS_SetTicklingMode(INT, INT) {
    return 1;
}

INT SYS_MRS_Reset() {
    return 0;
}
INT SYS_MRS_Write(const BYTE *, INT) {
    return 0;
}
INT SYS_MRS_Read(BYTE *, INT *length) {
    if (length) *length = 0;
    return 0;
}
INT SYS_GetRsBufData(BYTE *, INT) {
    return 0;
}

void DBG_SetVirtualPrint(...) {}
void MOV_SetOrientParam(INT) {}
void SYS_SetShoveInk(...) {}
