// The printer's initialisation at start-up and the head height around it.
#include "app/core/ZIRAApp.h"

#include "app/core/AppStrings.h"
#include "app/core/ErrorCodes.h"
#include "app/core/LoginMark.h"
#include "app/res/TextIds.h"
#include "records/PrinterInfo.h"
#include "records/heads/HeadTypes.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

int CZIRAApp::InitErrorNumber(int r) {
    // Head voltages the operator did not confirm have a text of their own; the other failures
    // are numbered from kInitManagerFailed on.
    return r == KTX_INIT_VOLTAGE_REFUSED ? zira::kInitVoltageRefused : zira::kInitManagerFailed - r;
}

int CZIRAApp::InitPrinterDevice(int flag) {
    // The print manager starts; the waveform file is read either way.
    int r = m_ktx.Initialize(m_strProgramFolder, m_nThreadID, flag, m_headCfgMan.GetCurHeadOpt());
    if (tag_Printer_Info *info = m_ktx.GetCurPrinterInfo())
        m_deviceTypeWord = info->words.deviceType;
    LoadWaveformFile(m_waveFilePath);
    // A failed start: only unconfirmed head voltages are not to be retried.
    if (r < 0) {
        m_retryAllowed = r != KTX_INIT_VOLTAGE_REFUSED ? 1 : 0;
        return InitErrorNumber(r);
    }
    // The login mark of the device block.
    SetLoginMark(zira::BuildLoginMark(m_deviceBlock));
    // The heads' waveform and the grey mode, for heads whose waveform the application loads.
    if (heads::Of(m_param.headType).waveformAtStart) {
        if (!ReloadHeadWaveform(m_waveFilePath)) return zira::kInitWaveformNotLoaded;
        if (tag_PRINT_PARAM *live = m_ktx.GetCurrentParameter())
            live->ricohWave = m_param.ricohWave;
        if (!m_ktx.SetPhGrayMode(2, 0, 0)) return zira::kInitGreyModeNotSet;
        if (m_windowLink) m_windowLink->SetWaveInfo(m_waveName);
    }
    const UINT32 options = m_param.machineOptions;
    const bool headHeightUnit = (options & ktx::kOptHeadHeightModule) != 0;
    if (flag) {
        // The head height: homed on the first power-on where the unit exists.
        if (!headHeightUnit)
            m_headHeightKnown = 1;
        else if (!HomeHeadHeightOnFirstPowerOn())
            return zira::kInitHeadHeightNotHomed;
        // The carriage to its home.
        r = m_ktx.ResetCarriage();
        m_idleTick = GetTickCount();
        if (r < 0) return zira::kInitCarriageFailed - r;
        // The ink push, where the machine asks for it at the start.
        if (m_param.options2 & 0x2000) m_ktx.ShoveInk(nullptr, 0);
        // A roll machine takes the travel the board measured at its first power-on.
        if (m_param.machineKind == ktx::kMachineRoll && m_ktx.IsFirstPowerOn())
            if (tag_PRINT_PARAM *live = m_ktx.GetCurrentParameter())
                m_param.xTravel = live->xTravel;
        // The heads to their print height, or the last known position kept.
        if (headHeightUnit) {
            if (m_headHeightKnown)
                MoveHeadToPrintHeight();
            else if (m_ktx.IsFirstPowerOn())
                m_ktx.CMH_SetPosVal(static_cast<int>(GetProfileInt("Option", "LastCMHPos", 32768)));
        }
        // The printer counts as initialised.
        m_refreshRequest = 1;
        m_printerInitialised = 1;
        // The board keeps this mark until it loses power or the program ends: one that kept
        // running through a lost link is re-attached on reconnection, not started again.
        m_ktx.SetCardInitedResult(1);
        // The roll or flatbed mode the operator left.
        if (m_rollCapable && m_param.machineKind == ktx::kMachineFlatbed) {
            const int mode = static_cast<int>(GetProfileInt("Option", "RollMode", 0));
            if (mode != 0 && m_ktx.SetRollOrFlatMode(mode) && m_windowLink)
                m_windowLink->SyncRollModeButton();
        }
        // The media encoder, on machines that check it.
        if (m_param.machineKind != ktx::kMachineFlatbed && (m_param.options2 & 0xC00)) {
            r = m_ktx.CheckYEncDev();
            if (r < 0) return zira::kInitMediaEncoderFailed - r;
        }
    } else {
        // A start without the machine's sequences: only the heads capped.
        m_ktx.DoPrintHeadCaping(1, nullptr);
        m_refreshRequest = 1;
        m_printerInitialised = 1;
    }
    return zira::kErrNone;
}

BOOL CZIRAApp::HomeHeadHeightOnFirstPowerOn() {
    const bool first =
        m_ktx.IsFirstPowerOn() || (m_param.machineOptions & ktx::kOptCappingStation) != 0;
    m_firstPowerOnHoming = 0;
    if (!first &&
        AfxMessageBox(zira::LoadAppString(IDS_ASK_HEIGHT_HOME, zira::text::kHomeHeadHeight),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return TRUE;
    if (m_windowLink) m_windowLink->EnableMainWindow();
    m_firstPowerOnHoming = 1;
    zira::DeviceOperation op;
    op.code = 2;
    op.textId = IDS_OP_HEIGHT_ZERO;
    const zira::DeviceOperationResult done = RunDeviceOperation(op);
    if (done.result == 0) return FALSE;
    if (done.stopFlag == 0) m_headHeightKnown = 1;
    return TRUE;
}

BOOL CZIRAApp::MoveHeadToPrintHeight() {
    Sleep(100);
    zira::DeviceOperation op;
    op.code = 3;
    op.textId = IDS_OP_PRINT_HEIGHT;
    RunDeviceOperation(op);
    return TRUE;
}
