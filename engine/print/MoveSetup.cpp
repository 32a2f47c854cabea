// The pass motion's per-task set-up: the window, the speed level and the limits of a run, the
// acceleration factor, the step classes and the deceleration threshold, the fire configuration,
// and the print-position shifts.
#include "engine/print/PrintMove.h"

#include "dataproc/CardGroups.h"
#include "dataproc/ImgProcMode.h"
#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "records/Figures.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using ktx::detail::Param;

namespace {

constexpr float kClassFactor[ktx::kStepClasses] = {1.0f, 0.8f, 0.666f, 0.5f,
                                                    0.3333f, 0.2f, 0.1f, 0.05f};

UINT32 RecordWord(const tag_IMGPROCMODE &r, size_t offset) {
    UINT32 v;
    std::memcpy(&v, reinterpret_cast<const BYTE *>(&r) + offset, 4);
    return v;
}

INT32 Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<INT32>(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

CPrintMove::CPrintMove() { InitializeCriticalSection(&m_lampLock); }

CPrintMove::~CPrintMove() { DeleteCriticalSection(&m_lampLock); }

int CPrintMove::PrepareTaskMotion(tag_IMGPROCMODE *record, UINT32 taskFlags) {
    const tag_PRINT_PARAM &p = Param();
    tag_IMGPROCMODE &r = *record;
    m_record = record;
    m_taskFlags = taskFlags;
    ResetStepClasses();
    const int unit = static_cast<int>(r.nYPassCount);
    if (unit < 1 || unit > 24 || p.colourLayout[unit - 1] == 0) return ktx::kMotionBadLineUnit;
    m_inkIndex = std::clamp(static_cast<int>(r.nLinePasses) - 1, 0, 23);
    ResetRunCounters(r);
    if (const int refused = ChooseSpeedLevel(r)) return refused;
    TakePrintModeSettings(r);
    m_passCounter = 0;
    m_stepTableMode = r.bCycle;
    m_lineUnit = unit;
    if (const int refused = SetImageWidth(r)) return refused;
    FindHeadOffsets(r);
    PlaceImageStart(r);
    if (const int refused = SetWindowAndTravel()) return refused;
    if (const int refused = CheckTableLength(r)) return refused;
    m_speedValue = p.xDistance[std::clamp(m_speedLevel, 0, ktx::kSpeedLevels - 1)];
    if (!CalcAccelFactor(m_speedValue)) return ktx::kMotionShortAccel;
    ApplyFireConfig();
    SetMediaSpeed(r);
    ScheduleCleaning();
    return 0;
}

// The acceleration factor, the deceleration threshold and the step classes of the head span.
void CPrintMove::ResetStepClasses() {
    const tag_PRINT_PARAM &p = Param();
    m_accelFactor = 1.0f;
    m_yThreshold = 20;
    m_firstDataLine = 0;
    m_stepSum = 0;
    m_headSpan = Trunc(double(p.headRepeatCount) * p.nozzlesPerRow * 48);
    m_yAccelDistance = Trunc(double(ktx::MmToDots(p.yAccelDistance, p.yDpi)) * 48 * p.yAccelFactor);
    for (int i = 0; i < ktx::kStepClasses; ++i)
        m_classThreshold[i] = Trunc(m_headSpan * kClassFactor[i]);
    m_lastClass = -1;
}

// The run's counters and figures start again (a new job drops the step a skipped pass deferred).
void CPrintMove::ResetRunCounters(const tag_IMGPROCMODE &r) {
    if (m_newJob) {
        m_deferredStep = 0;
        m_newJob = 0;
    }
    m_printedLength = m_printedArea = m_printedAreaNoLead = 0.0f;
    m_cureFeedTotal = 0;
    m_lastStep = 0;
    // A transport still owed belongs to the run that measured it: each run feeds its print out
    // unless its own first pass found the media short of the target.
    m_remainingTransport = 0;
    m_stepTableIndex = static_cast<int>(RecordWord(r, 2176));
    m_passesStarted = 0;
    m_emptyInRow = 0;
    m_uvAfterData = 0;
    m_uvPassesMade = 0;
    m_skippedLast = 0;
    m_rememberedTarget = 0;
    m_phaseDirection = -1;
}

// The speed level: the highest the job's firing capacity reaches, or the configured one when the
// job allows it. 0, or kMotionSpeedLevel when the configured level is beyond the job's.
int CPrintMove::ChooseSpeedLevel(const tag_IMGPROCMODE &r) {
    const tag_PRINT_PARAM &p = Param();
    const double capacity = double(r.nXStep) * m_frequencyLimit;
    m_allowedLevel = 1;
    for (int level = 3; level >= 1; --level)
        if (capacity >= p.xDistance[level]) {
            m_allowedLevel = level;
            break;
        }
    const int configured = p.xSpeedLevel;
    if (configured == 4) {
        m_speedLevel = m_allowedLevel;
    } else if (configured > m_allowedLevel) {
        m_speedLevel = m_allowedLevel;
        return ktx::kMotionSpeedLevel;
    } else {
        m_speedLevel = std::max(configured, 1);
    }
    return 0;
}

// The print mode's media speed, lamp flags and carriage speed level, or the machine's.
void CPrintMove::TakePrintModeSettings(const tag_IMGPROCMODE &r) {
    const tag_PRINT_PARAM &p = Param();
    const bool hasMode = RecordWord(r, 2100) != 0;
    if (hasMode) {
        const INT32 *mode = reinterpret_cast<const INT32 *>(&r.prtMode);
        m_ySpeedLevel = std::min<int>(mode[28 / 4], 4);
        m_lampFlags = RecordWord(r, 2112);
        m_modeSettings = (m_lampFlags & 0x100) ? 0 : 1;
        if (mode[24 / 4] > 0 && mode[24 / 4] <= m_allowedLevel) m_speedLevel = mode[24 / 4];
    } else {
        m_ySpeedLevel = p.ySpeedLevel;
        m_lampFlags = 255;
        m_modeSettings = 0;
    }
    m_yScaled = m_ySpeedLevel == 4 ? 1 : 0;
}

// The image's width on the carriage (dots x X scale); 0, or kMotionTooWide when the origin and
// the width leave a roll machine's carriage window.
int CPrintMove::SetImageWidth(const tag_IMGPROCMODE &r) {
    const tag_PRINT_PARAM &p = Param();
    m_xScale = std::max(r.fPrintRate, 1.0f);
    m_width = Trunc(r.anImageInfo[IPM_IMG_WIDTH] * double(m_xScale));
    m_widthMetres = ktx::DotsToMmTenths(m_width, p.xDpi) / 1000.0f;
    const int originX = ktx::MmToDots(p.printOriginX, p.xDpi);
    if (p.machineKind != ktx::kMachineFlatbed && originX + m_width > p.carriageWindowWidth)
        return ktx::kMotionTooWide;
    return 0;
}

// The largest head offsets over the channels in use, the bytes of a column on each print card
// and the X shift allowed per pass.
void CPrintMove::FindHeadOffsets(const tag_IMGPROCMODE &r) {
    const tag_PRINT_PARAM &p = Param();
    int largestX = 0, largestY = 0;
    ktx::detail::ForEachLayoutEntry(p, [&](int c, int h, int row) {
        if (ktx::detail::LayoutChannel(p, c, h, row) < 0) return;
        for (int d = 0; d < 2; ++d) {
            const int whole = Trunc(p.rowXOffset[c][h][row][d] / double(m_xScale));
            largestX = std::max(largestX, whole);
        }
        largestY = std::max<int>(largestY, p.headYOffset[c][h]);
    });
    m_headOffsetX = Trunc(largestX * double(m_xScale));
    m_headOffsetColumns = largestX;
    // A card's data holds, per column, its channels as the data processing laid them out, each
    // as many bytes as a channel's column of the job's grey bits.
    tarnix::CardGrouping cards;
    tarnix::BuildCardGrouping(p, cards);
    const int channelBytes = std::max(r.nGreyBits, 1) * std::max(p.channelColumnBits, 0) / 8;
    for (int card = 0; card < 4; ++card)
        m_cardColumnBytes[card] = tarnix::CardColumnBytes(cards, card, channelBytes);
    m_headOffsetY = largestY / 48;
    m_maxShiftPerPass = ktx::MmToDots(p.maxXShiftPerPass, p.xDpi);
}

// The X start position of the image (its first column, the side nearer home), by the machine's
// origin mode, past the colour bars printed before it.
void CPrintMove::PlaceImageStart(const tag_IMGPROCMODE &r) {
    const tag_PRINT_PARAM &p = Param();
    const int originX = ktx::MmToDots(p.printOriginX, p.xDpi);
    if (p.machineKind == ktx::kMachineFlatbed)
        m_imageStart = ktx::kCarriageHome - ktx::MmToDots(p.mediaOriginX, p.xDpi) - originX;
    else if (p.originMode == 1)
        m_imageStart = originX + p.carriageWindowLow + m_width;
    else if (p.originMode == 2)
        m_imageStart = p.carriageWindowHigh - originX;
    else
        m_imageStart = p.carriageWindowHigh - (p.carriageWindowWidth - m_width) / 2;
    if (r.nBarRegion > 0 && (r.dwProcFlags & (p.headOption == 0 ? 1u : 2u)))
        m_imageStart += Trunc(r.nBarRegion * double(m_xScale));
}

// The carriage window and its travel with the acceleration distances: 0, or kMotionBeyondHome /
// kMotionBeyondTravel when the carriage cannot cover it.
int CPrintMove::SetWindowAndTravel() {
    const tag_PRINT_PARAM &p = Param();
    m_windowEnd = m_headOffsetX + m_width;
    m_windowStart = m_imageStart - m_windowEnd;
    m_leftAccel = p.headOption != 0 ? p.leftAccelDistance : p.rightAccelDistance;
    m_rightAccel = p.headOption != 0 ? p.rightAccelDistance : p.leftAccelDistance;
    m_accelSum = m_leftAccel + m_rightAccel;
    m_accelMin = std::min(m_leftAccel, m_rightAccel);
    const INT64 beyondHome = INT64(ktx::kCarriageHome) - m_leftAccel - m_imageStart;
    if (beyondHome < 0 && 720 - beyondHome > p.xOriginOffset) return ktx::kMotionBeyondHome;
    if (INT64(p.xTravel) - p.xOriginOffset <
        INT64(ktx::kCarriageHome) - m_imageStart + m_windowEnd + m_rightAccel)
        return ktx::kMotionBeyondTravel;
    return 0;
}

// A flatbed's table (unless in roll mode) bounds the image with the print origin: 0, or
// kMotionTooLong.
int CPrintMove::CheckTableLength(const tag_IMGPROCMODE &r) {
    const tag_PRINT_PARAM &p = Param();
    if (p.machineKind != ktx::kMachineFlatbed || m_rollMode) return 0;
    const int length = ktx::DotsToMm(r.anImageInfo[IPM_IMG_LINES], r.anImageInfo[IPM_IMG_YRES]);
    if (ktx::MmToYUnits(length + p.printOriginY, p.yDpi) > p.mediaDistance && p.mediaDistance > 0) {
        m_refusedLengthMm = length;
        m_refusedOriginMm = ktx::HeldInt(std::round(p.printOriginY));
        m_tableLengthMm = ktx::DotsToMm(p.mediaDistance / ktx::kYUnitsPerDot, p.yDpi);
        return ktx::kMotionTooLong;
    }
    return 0;
}

// The step owed per line unit and, with the scaled media speed, the speed that makes it within
// the carriage's acceleration.
void CPrintMove::SetMediaSpeed(const tag_IMGPROCMODE &r) {
    const tag_PRINT_PARAM &p = Param();
    m_owedPerUnit = Trunc(double(r.nPassHeight) * 48 / m_lineUnit);
    if (m_yScaled && m_accelMin > 500 && m_speedValue > 0) {
        const double time = double(m_accelMin) / m_speedValue;
        m_ySpeed = std::clamp(Trunc(m_owedPerUnit / time), p.yDistance[1], p.yDistance[3]);
    }
}

// The periodic cleaning during the run: its interval, the wipe position and the side of the
// image it lies on.
void CPrintMove::ScheduleCleaning() {
    const tag_PRINT_PARAM &p = Param();
    m_cleanInterval = static_cast<DWORD>(std::max(p.cleaningInterval, 0)) * 1000u;
    m_cleanPosition = ktx::kCarriageHome - ktx::MmToDots(p.wipeXPos, p.xDpi);
    m_cleanSide = m_imageStart < m_cleanPosition ? 1 : 0;
    m_cleanRequest = 0;
    m_lastClean = GetTickCount();
}

int CPrintMove::CalcAccelFactor(int speed) {
    const tag_PRINT_PARAM &p = Param();
    const int d = std::min(p.rightAccelDistance, p.leftAccelDistance);
    const int accel = ktx::MmToDots(p.xAccelDistance, p.xDpi);
    if (speed <= 0 || accel <= 0) return 0;
    const double c = double(speed) / accel;
    const double e = std::trunc(c * speed * 0.5);
    if (e > d) return 0;
    m_accelFactor = static_cast<float>((d - e) / speed + c);
    return 1;
}

int CPrintMove::SelectStepClass(int step) {
    if (m_lastClass >= 0 && std::abs(step - m_lastClassStep) <= 48) return m_lastClass;
    int cls;
    if (step > m_classThreshold[0]) {
        cls = 0;
    } else if (step <= m_classThreshold[ktx::kStepClasses - 1]) {
        cls = ktx::kStepClasses - 1;
    } else {
        // The class of the first threshold at or below the step; a step equal to a threshold
        // keeps that threshold's class, any other moves up one class when it lies nearer to the
        // threshold above.
        cls = 0;
        while (cls < ktx::kStepClasses - 1 && m_classThreshold[cls] > step)
            ++cls;
        const int below = m_classThreshold[cls];
        if (step != below && cls > 0 && m_classThreshold[cls - 1] - step < step - below) --cls;
    }
    m_lastClass = cls;
    m_lastClassStep = step;
    ktx::SharedStore(ktx::PrinterInfo().printSpeedLevel, cls);
    return cls;
}

int CPrintMove::CalcDecelDistance(int speed, int pulses) {
    const tag_PRINT_PARAM &p = Param();
    if (speed < 5) speed = p.yDistance[std::clamp(speed, 0, ktx::kSpeedLevels - 1)];
    if (pulses < 100) return m_yThreshold;
    const double c = std::trunc(speed * double(p.yAccelFactor));
    const double b = m_yAccelDistance;
    const double k = m_accelFactor;
    if (b <= 0) return m_yThreshold;
    const double d = std::trunc(c * (c / b) * 0.5);
    double v;
    if (2 * d < pulses)
        v = c / b < k ? (k - c / b) * c + d : std::trunc(k * b) * k * 0.5;
    else
        v = k > std::sqrt(double(pulses & ~1) / b) ? pulses / 2 : std::trunc(k * b) * k * 0.5;
    m_yThreshold = Trunc(v * 0.5);
    return m_yThreshold;
}

void CPrintMove::ApplyFireConfig() {
    const tag_PRINT_PARAM &p = Param();
    const double s = m_speedValue, k = m_xScale, xr = p.xDpi;
    if (p.driverType == 7 && s > 0) {
        const int d = Trunc((1e6 / (s * 1.05 / k) - 8.5) * 0.5 * 1000);
        const int e = Trunc(std::trunc(xr * 24 / 25.4 + 0.45) * 1000 / (s * 1.05) * 1000 + 0.45);
        SYS_SetX1001ClkCfg(static_cast<INT>(ktx::Device().linkedDrivers.load()),
                           static_cast<UINT>(ktx::PrinterInfo().x1001ClockDivider),
                           static_cast<UINT>(std::min(d, e)));
    }
    if (heads::Of(p.headType).waveform != heads::WaveformKind::kKmFireWave) return;
    UINT32 sum = 0;
    for (BYTE b : p.kmFireWave)
        sum += b;
    if (m_fireWaveSent && sum == m_fireWaveSum) return;
    const auto *table = reinterpret_cast<const short *>(p.kmFireWave);
    const UINT32 banks = ktx::Device().bankMask.load();
    bool ok = true;
    if (p.driverType == 9) {
        const UINT32 links = ktx::Device().linkedDrivers.load();
        for (int channel = 0; channel < 128; channel += 4) {
            if (!((links >> (channel / 4)) & 1u)) continue;
            if (!SYS_SetKmDrvFireWave(channel / 4, table, m_grey) &&
                !SYS_SetKmDrvFireWave(channel / 4, table, m_grey))
                ok = false;
        }
    } else {
        for (int card = 0; card < 4; ++card)
            if (((banks >> card) & 1u) && !SYS_SetKmFireParam3(card, table) &&
                !SYS_SetKmFireParam3(card, table))
                ok = false;
    }
    m_fireWaveSum = sum;
    m_fireWaveSent = ok ? 1 : 0;
}

void CPrintMove::ShiftPosition(int xShift, int mediaShift, int immediate, float skew) {
    m_stepSum = 0;
    m_maxShiftPerPass = ktx::MmToDots(Param().maxXShiftPerPass, Param().xDpi);
    const int requested = m_xShiftRequested + xShift + m_xFromSteps;
    m_xFromSteps = 0;
    m_xShiftRequested = requested;
    if (immediate) m_xShiftApplied = requested;
    m_mediaShift = mediaShift;
    m_skew = Param().xDpi * skew;
}

int CPrintMove::IsShiftPending() {
    return m_xShiftApplied != m_xShiftRequested || m_mediaShift != 0 ? 1 : 0;
}
