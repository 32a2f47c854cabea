// The print manager object: construction, set-up, the parameter record, pause, continue and stop,
// the print-position shift, the power-down at program exit and the operations nothing calls.
#include "engine/print/KTX.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "records/PrintParamInit.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"
#include "platform/Module.h"
#include "platform/Thread.h"
#include "records/heads/HeadTypes.h"
#include "records/Figures.h"

#include <cstdio>
#include <cstring>
#include <utility>

using ktx::detail::Info;
using ktx::detail::Param;

namespace {

constexpr UINT32 kOptUsb3 = 0x100000;     // machine option word: the board is on a USB 3 link
constexpr UINT32 kAxisSecondOption = 0x800; // axis flag word: machine word [273] is set

// The ink-card module: its path and its eight entry points, kept for the process.
struct InkCardModule {
    CString path = "QZ_RFID.dll";
    HMODULE module = nullptr;
    FARPROC entries[8] = {};
};
InkCardModule &InkCard() {
    static InkCardModule m;
    return m;
}
constexpr const char *kInkCardEntries[8] = {
    "QZ_RFIDOpen",       "QZ_RFIDClose",    "QZ_RFIDQuery",      "QZ_RFIDGetCardInfo",
    "QZ_RFIDKillCard",   "QZ_RFIDReadInkV", "QZ_RFIDReduceInkV", "QZ_RFIDGetGPSInfo"};

} // namespace

namespace ktx {
PrintGlobals &Print() {
    static PrintGlobals g;
    return g;
}
} // namespace ktx

CKTX::CKTX() {
    m_dataProc.SetPrintParam(&Param());
    m_move.m_owner = this;
    m_pauseGate = CreateEvent(nullptr, TRUE, TRUE, "#JOKTX_EVENT");
    m_platenEvent = CreateEvent(nullptr, FALSE, FALSE, "#JOKTX_EVENT#2");
}

CKTX::~CKTX() {
    m_platenRun = 0;
    // A run still going ends here: the stop makes every wait of the print thread return.
    if (m_threads.Count() > 0) {
        StopPrint();
        StopDetectThread();
    }
    m_threads.WaitIdle(INFINITE);
    CloseHandle(m_pauseGate);
    CloseHandle(m_platenEvent);
}

int CKTX::Initialize(const char *folder, UINT32 appThreadId, int initFlag,
                     tag_PrintHeadOpt *headCfg) {
    tag_PRINT_PARAM &p = Param();
    const char *dir = folder ? folder : "";
    // The board's hardware configuration from the parameters.
    SYS_SetHwConfig(p.mainCardType, p.cardType, p.driverType, p.headType,
                    static_cast<INT>(GetAppCtlflag()), static_cast<INT>(p.axisFlags));
    // The ink card module's path, the print data processor's set-up and the waveform file's path.
    InkCard().path.Format("%s\\extdll\\QZ_RFID.dll", dir);
    m_dataProc.SetWriteDataCallBack(&CKTX::_WritePrintData);
    m_dataProc.InitModule(const_cast<char *>(dir), appThreadId);
    m_dataProc.EnableDoublePrt(p.machineKind != ktx::kMachineFlatbed ? 1 : 0);
    m_waveFilePath.Format("%s\\KMAwave.kmw", dir);
    SetUpTestPrints(dir, headCfg);
    // A board that is not loaded ends the set-up with its device-loaded result.
    const int loaded = SYS_DevIsLoaded();
    if (loaded < 0) return loaded;
    // The FPGA file: the device controller does not read the path; it is handed over all the same.
    CString fpga;
    fpga.Format(SYS_QueryUsbVersion() == 334 ? "%s\\fpga_v14e.dll" : "%s\\fpga.dll", dir);
    // One platen-detect thread: a second set-up keeps the running one, which a single wake
    // of its auto-reset event ends.
    m_platenRun = 0;
    if (m_platenThread.exchange(1) == 0) {
        m_threads.Enter();
        if (!StartThread(J57_PlatenDetectThread)) {
            m_platenThread = 0;
            m_threads.Leave();
        }
    }
    LoadInkCardModule();
    // The device controller's start-up; the USB 3 option follows the board's link.
    const int result = InitKTX(fpga, initFlag);
    if (m_usb3)
        p.machineOptions |= kOptUsb3;
    else
        p.machineOptions &= ~kOptUsb3;
    if (result < 0) return result;
    // The head voltages confirmed, then the heads' work mode, the move cards, the data processor's
    // parameters and the heads' span in Y.
    if (!CheckPhVoltageIsOk()) return KTX_INIT_VOLTAGE_REFUSED;
    m_phVoltageConfirmed = 1;
    SYS_SetPhWorkMode(0, 0);
    SYS_MovCardInit(static_cast<INT>(ktx::Device().bankMask.load()));
    m_dataProc.SetPrintParam(&p);
    const double span =
        ktx::DotsToMm(p.headsPerColour * p.nozzlesPerRow * p.headRepeatCount, p.yDpi);
    m_headSpanY = ktx::HeldInt(span * p.yEncoderScale);
    return result;
}

int CKTX::LoadInkCardModule() {
    InkCardModule &m = InkCard();
    if (m.module) return 1;
    HMODULE module = LoadLibrary(m.path);
    if (!module) return 0;
    for (int i = 0; i < 8; ++i) {
        m.entries[i] = GetProcAddress(module, kInkCardEntries[i]);
        if (!m.entries[i]) {
            std::memset(m.entries, 0, sizeof(m.entries));
            FreeLibrary(module);
            return 0;
        }
    }
    m.module = module;
    return 1;
}

void CKTX::SetMsgHandle(HWND window, UINT32 threadId, KtxCallback callback) {
    m_window = window;
    m_threadId = threadId;
    m_callback = callback;
}

void CKTX::SetResumePointSink(ktx::ResumePointSink sink) {
    std::lock_guard guard(m_resumeSinkLock);
    m_resumeSink = std::move(sink);
}

int CKTX::SetPrintParameter(tag_PRINT_PARAM *param, int flag) {
    tag_PRINT_PARAM &p = Param();
    // The caller's ink volume table stays the live one.
    if (param && param != &p) ktx::TakeInPrintParam(p, param, sizeof(*param), param->inkVolTable);
    // What follows from the parameters: the channels per print card, the head-height scale and
    // the option bits.
    m_channelsPerCard = p.channelCount / (p.printCardCount >= 1 ? p.printCardCount : 1);
    UpdateHeadHeightScale();
    if (p.unknown34908 != 0)
        p.axisFlags |= kAxisSecondOption;
    else
        p.axisFlags &= ~kAxisSecondOption;
    if (m_usb3)
        p.machineOptions |= kOptUsb3;
    else
        p.machineOptions &= ~kOptUsb3;
    // The second correction tables (normal and grey) are cleared in this copy on every hand-over;
    // the application's own copy keeps them.
    std::memset(p.bidirCorrection1Bit, 0, sizeof(p.bidirCorrection1Bit));
    std::memset(p.bidirCorrectionMultiBit, 0, sizeof(p.bidirCorrectionMultiBit));
    // A running task's data processor takes the parameters, else the dual-Y synchronisation
    // limit is set from them; then the motion configuration.
    if (m_taskActive)
        m_dataProc.UpdateParam(-1);
    else
        SetYSyncMaxoff();
    UpdateMovConfig();
    if (m_deviceInitialised && flag == 0) UpdateMovConfig();
    // Tenths of a millimetre per Y encoder count, for the printer information record.
    const double scale = p.yEncoderScale;
    if (scale * 48.0 * p.yDpi > 0) Info().derivedYScale = float(254.0 / (scale * 48.0 * p.yDpi));
    return 1;
}

tag_PRINT_PARAM *CKTX::GetCurrentParameter() { return &Param(); }

void CKTX::GetPrintParameter(tag_PRINT_PARAM *param) {
    if (param && param != &Param()) std::memcpy(param, &Param(), sizeof(*param));
}

tag_Printer_Info *CKTX::GetCurPrinterInfo() { return &Info(); }

void CKTX::Pause(int mediaException) {
    std::lock_guard<std::mutex> lock(m_pauseLock);
    if (m_paused) return;
    ResetEvent(m_pauseGate);
    m_paused = 1;
    m_mediaException = mediaException;
}

int CKTX::Continue() {
    std::lock_guard<std::mutex> lock(m_pauseLock);
    if (m_stop || !m_paused) return 1;
    m_paused = 0;
    m_mediaException = 0;
    return SetEvent(m_pauseGate);
}

void CKTX::CancelMediaException() { m_mediaException = 0; }

void CKTX::StopPrint() {
    m_stop = 1;
    m_lastCopy = 1;
    m_mediaException = 0;
    m_dataProc.AbortPrintProc();
    IMG_SetPrintState(0, 3);
    SetEvent(m_pauseGate);
}

int CKTX::GetPrintStatus() { return ktx::SharedLoad(Info().printStatus); }

int CKTX::GetLastError() { return m_lastError; }

int CKTX::ChangePrtPosition(float x, float ya, float yb, float centre, int flag) {
    const tag_PRINT_PARAM &p = Param();
    int media = 0;
    if (ya != yb || (ya == 0.0f && centre != 0.0f))
        m_dataProc.ChangeImgPrtPos(-ya, -yb, -centre, flag);
    else
        media = ktx::MmToYUnits(ya, p.yDpi);
    m_move.ShiftPosition(-ktx::MmToDots(x, p.xDpi), media, flag, 0.0f);
    return 1;
}

int CKTX::IsImgPrtPosIsAdjusting() {
    return m_move.IsShiftPending() || m_dataProc.IsYImgAdjusting() ? 1 : 0;
}

int CKTX::SecurityExit() {
    if (SYS_DevIsLoaded() < 0) return 0;
    StopDetectThread();
    SYS_SetInitedFlag(0);
    SYS_EnableSupply(0, 255);
    SYS_SetRunOutFlag(0);
    Sleep(10);
    if (!m_deviceInitialised) return 0;
    ManualStopAxes();
    if (!heads::Of(Param().headType).keepsDriversAtStop) {
        EnableRicohVcomOut(0, 0);
        EnableDrvConnect(0);
        SYS_SetPHBPower(0, 3);
        McuEnableOutput(0, 0);
        Sleep(1000);
        SYS_EnableFilberCom(0);
    }
    SYS_DestoryDevice();
    return 1;
}

void CKTX::EnableDoorDetect(int on) { m_doorDetect = on; }

int CKTX::EnableMotionRun(int enable) {
    if (!MOV_EnableRun(enable)) return 0;
    m_motionStoppedByPrt = enable == 0 ? 1 : 0;
    return 1;
}

int CKTX::MotionIsStopByPrt() { return m_motionStoppedByPrt; }

void CKTX::EnableYXRun(int on) { m_yxRun = on; }

int CKTX::WaitReadyPrt() {
    while (!m_stop) {
        if (SYS_GetWorkReadyState()) return 1;
        Sleep(10); // a poll, not a spin: the input is read from the board
    }
    return 0;
}

int CKTX::MovStepPreProc() {
    while (m_doorDetect && !m_stop && SYS_GetDoorSwitchState())
        Sleep(100);
    return m_stop ? 0 : 1;
}

void CKTX::SetVelmoTcmLineState(int state) {
    m_tcmLineState = state;
}
