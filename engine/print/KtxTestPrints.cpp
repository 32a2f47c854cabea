// The print manager's test prints and calibration charts: the common preparation of the machine,
// the nozzle status print with its media positioning, and the chart files of the calibration
// pages. The charts themselves are drawn by the test-print generator (TestPrints.h) and the chart
// generators (AdjCharts.h).
#include "engine/print/KTX.h"
#include "engine/print/detail/RunOptions.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/AdjCharts.h"
#include "engine/print/PrintGlobals.h"
#include "engine/print/TestPrints.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

using ktx::detail::Info;
using ktx::detail::Param;

namespace {
constexpr DWORD kAlarmBeforeStatusMs = 1000;

FLOAT EncoderDpi(const tag_PRINT_PARAM &p) {
    FLOAT dpi;
    std::memcpy(&dpi, &p.testPrintSetting, sizeof dpi);
    return dpi >= 1.0f && dpi <= 9600.0f ? dpi : 720.0f;
}
} // namespace

void CKTX::SetUpTestPrints(const char *folder, const tag_PrintHeadOpt *headCfg) {
    m_programFolder = folder ? folder : "";
    m_headCfg = headCfg;
    ktx::TestPrintDownloads downloads;
    downloads.toBank = [](int bank, const void *data, unsigned length) {
        return _WritePrintData(bank, static_cast<unsigned char *>(const_cast<void *>(data)), length);
    };
    downloads.toAddress = &CKTX::WriteImageData2;
    downloads.waitOver = [] { return WaitWriteDataOver(1); };
    ktx::TestPrints().Setup(EncoderDpi(Param()), headCfg, m_programFolder.c_str(), &Param(),
                            std::move(downloads));
}

int CKTX::PurgePass(int startX, unsigned grayLevel, float lengthMm) {
    return ktx::TestPrints().BuildPurgePass(startX, grayLevel > 1 ? 2 : 1, lengthMm, 1, 1);
}

int CKTX::GenerateAdjFile(CString &path, UINT32 type, INT32 a, UINT32 b, INT32 c) {
    ktx::AdjChartSetup setup;
    setup.param = &Param();
    setup.heads = m_headCfg;
    setup.programFolder = m_programFolder;
    const std::string written = ktx::GenerateAdjRaster(setup, type, a, b, c);
    path = written.c_str();
    return written.empty() ? 0 : 1;
}

int CKTX::PrepareTestPrint(bool nozzleStatus) {
    tag_PRINT_PARAM &p = Param();
    m_move.ApplyFireConfig();
    EndSpecialAxisJog();
    // Nozzle status: the given grey level, a failure only reported; the step prints need level 1.
    if (p.options2 & ktx::kOpt2HighFlash) HighFlash();
    IdleFlash(0);
    if (!m_originFound) return -1;
    if (!TravelIsSafe() || (nozzleStatus && m_capped)) {
        if (!(p.machineOptions & ktx::kOptCappingStation)) return -2;
        if (!UncapForPrint() || !TravelIsSafe()) return -6;
    }
    if (!CarriageAtHome()) return -3;
    return 0;
}

int CKTX::PrintPHStatus(int grey, int direction, int speed) {
    tag_PRINT_PARAM &p = Param();
    // The chart fires with the machine's own waveform: a fire-wave table a task's print mode
    // handed over (and which the application may have freed since) is never taken up here.
    m_kmFireWaveUpdate = nullptr;
    if (!SetPhGrayMode(static_cast<unsigned>(grey), 0, 0)) SendMsgToUp(KTXN_GRAY_MODE, 4);
    const int prepared = PrepareTestPrint(true);
    if (prepared != 0) return prepared;

    // The media to where the chart goes.
    const double yr = p.yDpi;
    if (p.machineKind == ktx::kMachineRoll) {
        MOV_MoveY(0, p.ySpeedLevel, ktx::MmToYUnits(p.printOriginY, yr), 0, 1);
        MOV_WaitUntilYStop();
    } else if (p.machineKind == ktx::kMachineFlatbed) {
        const float lead = p.mediaOriginY + (p.yTransportMode == 1 ? p.printOriginY : 0.0f);
        const int target = ktx::MmToYUnits(lead, yr);
        const int span =
            p.headRepeatCount * p.headsPerColour * p.nozzlesPerRow * ktx::kYUnitsPerDot;
        if (p.yTransportMode == 1)
            MOV_MoveY(0, p.ySpeedLevel, target - CurYPosition(), 0, 1);
        else
            MOV_MoveY(0, 1, std::max(target - CurYPosition(), span), 0, 1);
        MOV_WaitUntilYStop();
    } else {
        // The next job continues in the same column.
        ktx::SharedStore(Info().manualMoveFlag, 0);
        ktx::Print().lastOriginXMm = p.printOriginX;
    }
    UV_SetLampDoor(0, 0, 0);
    SYS_SetAlarmFlag(1);
    Sleep(kAlarmBeforeStatusMs);
    SYS_SetAlarmFlag(0);
    ktx::TestPrints().SetOriginXDots(ktx::Print().lastOriginXDots);
    const BOOL printed = ktx::TestPrints().PrintNozzleStatus(grey, direction, speed);
    ktx::SharedStore(Info().imageStartDistance, 0);
    if (printed) IdleFlash(1);
    UV_SetLamp1WorkRange(0, 0);
    UV_SetLamp2WorkRange(0, 0);
    UV_SetLampDoor(0, 0, 0);
    CarriageAtHome();
    return printed ? 0 : -5;
}

int CKTX::PrintStpTest(int step, float width, float length, UINT32 colourMask, int *stop) {
    tag_PRINT_PARAM &p = Param();
    if (!SetPhGrayMode(1, 1, 0)) return -4;
    const int prepared = PrepareTestPrint(false);
    if (prepared != 0) return prepared;
    // The media advances by the step over every interleaved row first, with the alarm output on.
    SYS_SetAlarmFlag(1);
    MOV_MoveY(0, 1, step * p.headRepeatCount * ktx::kYUnitsPerDot, 0, 1);
    MOV_WaitUntilYStop();
    UV_SetLampDoor(0, 0, 0);
    SYS_SetAlarmFlag(0);
    const BOOL printed = ktx::TestPrints().PrintStepTestChart(1, step, width * 1000.0f,
                                                              length * 1000.0f, colourMask, stop);
    if (printed) IdleFlash(1);
    UV_SetLamp1WorkRange(0, 0);
    UV_SetLamp2WorkRange(0, 0);
    UV_SetLampDoor(0, 0, 0);
    return printed ? 0 : -5;
}

int CKTX::PrintStpCalibration(int index, int *) {
    if (GetPrintStatus() != ktx::kPrintIdle || m_taskActive) return -1;
    if (!SetPhGrayMode(1, 1, 0)) return -4;
    const int prepared = PrepareTestPrint(false);
    if (prepared != 0) return prepared;
    m_taskActive = 1;
    m_stop = 0;
    ktx::SharedStore(Info().printStatus, ktx::kPrintPrinting);
    UV_SetLampDoor(0, 0, 0);
    SYS_SetAlarmFlag(1);
    Sleep(500);
    SYS_SetAlarmFlag(0);
    ktx::SharedStore(Info().printSpeedLevel, index);
    const int r = ktx::TestPrints().PrintStepCalibrationChart(index, 1, 4, &m_stop);
    if (r >= 0) IdleFlash(1);
    UV_SetLamp1WorkRange(0, 0);
    UV_SetLamp2WorkRange(0, 0);
    UV_SetLampDoor(0, 0, 0);
    ktx::SharedStore(Info().printStatus, ktx::kPrintIdle);
    m_taskActive = 0;
    return r < 0 ? r - 10 : r;
}
