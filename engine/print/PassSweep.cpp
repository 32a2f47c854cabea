// One carriage pass: empty passes skipped, the pass window with its offsets and shifts, the
// carriage brought to the start, the print cards programmed, the start handshake and the sweep
// with the UV lamps over the window; and the waits around it (pass fired, lost device).
#include "engine/print/PrintMove.h"
#include "engine/print/detail/RunOptions.h"

#include "dataproc/ImgProcMode.h"
#include "dataproc/PassImgDes.h"
#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/KTX.h"
#include "engine/print/PassQuestion.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "records/heads/HeadTypes.h"
#include "records/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using ktx::detail::Param;

namespace {

constexpr int kPositionTries = 4;
constexpr int kParamTries = 4;
constexpr int kStartTries = 4;
// A media axis whose remaining pulses do not go down for this long has stopped moving.
constexpr DWORD kMediaStallMs = 2000;
constexpr int kRewriteTries = 5;
// A one-way return longer than this (device counts) runs fast with the UV lamps on.
constexpr int kOneWayReturn = 7000;

UINT32 CardMask() { return ktx::Device().bankMask.load() & 3u; }

int XPosition() { return MOV_GetXPosition(); }

// The longest move the carriage can make: its travel, with the room beyond either end that a
// pass's start may lie in (eight inches, as PositionCarriage allows).
INT64 LongestCarriageMove() {
    const tag_PRINT_PARAM &p = Param();
    return INT64{p.xTravel} + 16 * INT64{ktx::HeldInt(p.xDpi)} + p.xOriginOffset;
}

} // namespace

void CPrintMove::SetUvLampDoor(int on) {
    if (!on || m_layerKind == 1)
        UV_SetLampDoor(0, 0, 0);
    else
        UV_SetLampDoor(m_lamp1To > m_lamp1From, m_lamp2To > m_lamp2From, 1);
}

void CPrintMove::SetUvLampRange(int direction, int a, int b) {
    const tag_PRINT_PARAM &p = Param();
    EnterCriticalSection(&m_lampLock);
    const UINT32 bits = m_modeSettings ? m_lampFlags : (p.options2 >> ktx::kOpt2UvLampShift) & 0xF;
    const int lp = p.uvLampOffset1, r = p.uvLampOffset2, q = p.uvLampOffset3;
    const int head = m_headOffsetX;
    int l1a = 0, l1b = 0, l2a = 0, l2b = 0;
    if (direction == 1) {
        if (bits & 1) l1a = head + a - lp - r, l1b = b - r;
        if (bits & 4) l2a = head + q + a - lp, l2b = b + q;
    } else {
        if (bits & 2) l1a = head + b - r, l1b = lp + a - r;
        if (bits & 8) l2a = head + q + b, l2b = q + lp + a;
    }
    m_lamp1From = l1a, m_lamp1To = l1b, m_lamp2From = l2a, m_lamp2To = l2b;
    UV_SetLamp1WorkRange(l1a, l1b);
    UV_SetLamp2WorkRange(l2a, l2b);
    LeaveCriticalSection(&m_lampLock);
}

void CPrintMove::ReturnCarriageHome(int flag) {
    MOV_StopXMove(0);
    MOV_WaitUntilXStop();
    if (std::abs(double(XPosition()) - ktx::kCarriageHome) > Param().xDpi / 4)
        MoveCarriageTo(ktx::kCarriageHome, flag ? 0 : 1, 1);
}

int CPrintMove::MoveCarriageTo(int target, int speed, int wait) {
    const int from = XPosition();
    // A longer way than the carriage can go comes from a position that is not where the carriage
    // stands (a counter out of the machine's frame, or not read): moving by it would drive the
    // carriage into its end and wait for a target it never reaches. It stays; the caller finds it
    // not where it asked.
    if (std::llabs(INT64{target} - from) > LongestCarriageMove()) return 0;
    const int distance = target - from;
    if (speed < 2) Sleep(100);
    if (distance == 0) return 0;
    MOV_MoveX(distance > 0 ? 1 : 0, speed, std::abs(distance), 0);
    if (wait) {
        int last = from, unchanged = 0;
        while (unchanged < 1000) {
            Sleep(1);
            const int now = XPosition();
            if ((distance > 0 && now >= target) || (distance < 0 && now <= target)) break;
            if (!MOV_XIsMoving(nullptr)) break;
            unchanged = now == last ? unchanged + 1 : 0;
            last = now;
        }
        MOV_StopXMove(0);
    }
    return distance;
}

void CPrintMove::ReadYStart() {
    MOV_WaitUntilYStop();
    Sleep(100);
    m_yStart = MOV_GetYPosition();
}

int CPrintMove::IsCarriageNearHome() {
    return std::abs(double(XPosition()) - ktx::kCarriageHome) < Param().xDpi ? 1 : 0;
}

int CPrintMove::RecoverDevice(const ktx::StopFlag *stop) {
    const int loaded = SYS_DevIsLoaded();
    if (loaded == vodrak::kDeviceLoaded) return 1;
    if (loaded != vodrak::kDeviceNotConnected) return 0;
    tag_Printer_Info &info = ktx::PrinterInfo();
    // The restored flag of an earlier loss must not end this wait at once.
    ktx::SharedStore(info.printState[1], 0);
    ktx::SharedStore(info.printState[0], 1);
    while (!*stop && ktx::SharedLoad(info.printState[1]) == 0)
        Sleep(100);
    if (*stop) return 0;
    return SYS_DevIsLoaded() == vodrak::kDeviceLoaded ? 1 : 0;
}

int CPrintMove::WaitPassPrintedResult(const ktx::StopFlag *stop) {
    if (*stop) return -1;
    if (!WaitPassPrinted(stop)) return *stop ? -1 : -2;
    return 0;
}

int CPrintMove::WaitPassPrinted(const ktx::StopFlag *stop) {
    if (m_passesStarted == 0) return 1;
    const UINT32 cards = CardMask();
    const int origin = XPosition();
    DWORD restart = GetTickCount();
    int quietPolls = 0;
    for (;;) {
        if (*stop) return 0;
        bool done = true;
        for (int card = 0; card < 2; ++card) {
            if (card == 1 && !(cards & 2u)) continue;
            INT left = 0;
            if (!(IMG_PrintIsOver(card, &left) || (left & 0xFFFFFF) < 33)) done = false;
        }
        if (done) return 1;
        if (SYS_DevIsLoaded() < 0 && !RecoverDevice(stop)) return 0;
        if (MOV_XIsMoving(nullptr) && XPosition() != origin) {
            restart = GetTickCount();
            quietPolls = 0;
            Sleep(50);
            continue;
        }
        ++quietPolls;
        Sleep(1);
        if (quietPolls <= 100 && GetTickCount() - restart <= 500) continue;
        // A stall: the carriage is taken over the pass again towards its destination.
        char text[96];
        std::snprintf(text, sizeof text, "XP-DIR %d XP-DEST %d XP-CURPOS %d", m_lastDirection,
                      m_lastDest, XPosition());
        SYS_ErrorTrace(1984, text);
        // The carriage finishes the interrupted sweep: it is taken to the pass's destination.
        auto reposition = [&] {
            MoveCarriageTo(m_lastDest, 1, 1);
            MOV_WaitUntilXStop();
            return std::abs(XPosition() - m_lastDest) <= std::max(m_accelMin / 2, 1);
        };
        while (!reposition()) {
            if (*stop) return 0;
            // A lost device reads as an emergency: it is got back first.
            if (SYS_DevIsLoaded() < 0 && !RecoverDevice(stop)) return 0;
            if (SYS_CarEmgIsValid()) {
                Sleep(300);
                continue;
            }
            SetUvLampDoor(0);
            if (ktx::AskPassNotReached(1984) != IDRETRY) return 0;
            if (SYS_DevIsLoaded() < 0 && !RecoverDevice(stop)) return 0;
            SetUvLampDoor(1);
        }
        IMG_SetPrintState(0, static_cast<INT>(cards));
        return 1;
    }
}

int CPrintMove::PositionCarriage(int target, int direction, const ktx::StopFlag *stop) {
    const tag_PRINT_PARAM &p = Param();
    int startPoint = direction == 1 ? target - m_rightAccel : target + m_leftAccel;
    const int tolerance = std::max(m_accelMin / 2, 1);
    // The resolution is checked where it is read; held here too, as the record may come from
    // elsewhere.
    const INT64 xDpi = ktx::HeldInt(p.xDpi);
    const INT64 lowLimit = INT64(ktx::kCarriageHome) - p.xTravel - 8 * xDpi;
    const INT64 highLimit = INT64(ktx::kCarriageHome) + xDpi;
    if (startPoint < lowLimit || startPoint > highLimit) return 0;
    if (m_owner && m_owner->GetFlashPrintState()) m_owner->SetFlashPrint(0);
    const bool oneWay = p.passMode != 0;
    // One-way printing comes back to the same start every pass: a start within the tolerance of
    // the remembered one is taken as it.
    if (oneWay) {
        if (std::abs(startPoint - m_rememberedTarget) <= tolerance)
            startPoint = m_rememberedTarget;
        else
            m_rememberedTarget = startPoint;
    }
    int speed = m_resumed ? 1 : std::max(m_speedLevel, 1);
    m_resumed = 0;
    auto reached = [&] {
        SetUvLampDoor(0);
        return 1;
    };
    for (int attempt = 0; attempt < kPositionTries; ++attempt) {
        if (*stop) return 0;
        const int now = XPosition();
        if (std::abs(now - startPoint) <= tolerance) return reached();
        if (m_passesStarted > 0 && INT64(now) > highLimit) {
            // The carriage ran past home after a pass: the board's position register is traced
            // and the carriage is taken back inside.
            char text[64];
            std::snprintf(text, sizeof text, "ncurmcposcnt<nMinPos REG[0x30]=%08X",
                          static_cast<unsigned>(FPGARead(0x30)));
            SYS_ErrorTrace(902, text);
            MOV_MoveX(0, 1, ktx::HeldInt(p.xDpi), 0);
            MOV_WaitUntilXStop();
            return 0;
        }
        while (SYS_CarEmgIsValid()) {
            if (*stop) return 0;
            // A lost device reads as an emergency: the caller gets the device back first.
            if (SYS_DevIsLoaded() < 0) return 0;
            Sleep(100);
        }
        const int distance = startPoint - now;
        const int moveDirection = distance > 0 ? 1 : 0;
        int moveSpeed = speed;
        if (oneWay && std::abs(distance) > kOneWayReturn) {
            // The way back of one-way printing cures the pass just printed.
            SetUvLampRange(moveDirection, m_windowStart, m_imageStart);
            SetUvLampDoor(1);
            moveSpeed = 4;
        }
        MOV_MoveX(moveDirection, moveSpeed, std::abs(distance), 0);
        Sleep(100);
        MOV_WaitUntilXStop();
        int last = XPosition();
        for (;;) {
            if (std::abs(last - startPoint) <= tolerance) return reached();
            Sleep(6);
            const int pos = XPosition();
            if (std::abs(pos - last) < 5) break;
            last = pos;
        }
        SetUvLampDoor(0);
        Sleep(100);
        speed = std::max(speed - 1, 1);
    }
    return 0;
}

// Where one pass lies on the carriage: its columns and the window the carriage sweeps.
struct CPrintMove::PassWindow {
    UINT32 cards = 0;     // the print cards in use
    int first = 0;        // the first column with data
    bool trimmed = false; // only the columns with data are printed
    int passColumns = 0;  // the columns of the whole pass
    int lastSent = 0;     // the last column sent
    int columns = 0;      // the columns printed
    int printColumns = 0; // the columns the cards print (with head type 15's ticking columns)
    int direction = 0;    // 1 running up (away from home)
    int blank[4] = {};    // per card: blank columns before its first sent column
    int blankMost = 0;
    int high = 0, low = 0; // the window's ends
    int travel = 0;        // the sweep, with the acceleration distances
    int begin = 0, dest = 0;
};

int CPrintMove::PrintXMove(tag_PASSIMG_DES *des, const ktx::StopFlag *stop) {
    if (!des) return 0;
    m_mediaShortfall = 0;
    const int offset = ChooseSpeedAndBidirOffset();
    ApplyGradualShift();
    PassWindow w;
    w.cards = CardMask();
    CountPassColumns(*des, w);
    if (SkipEmptyPass(*des)) return 1;
    m_emptyInRow = 0;
    PlacePassWindow(*des, offset, w);
    if (!BringCarriageToPass(w, stop)) return 0;
    if (*stop) return 0;
    IMG_SetPrintState(0, 3);
    SetTickingColumns(*des, w);
    if (!EnsurePassDownloaded(*des, stop)) return 0;
    if (!ProgramPrintCards(*des, w, stop)) return 0;
    RequestCleaningWhenDue(w.direction);
    m_lastStart = w.begin;
    m_lastDest = w.dest;
    m_lastDirection = w.direction;
    if (*stop) return 1;
    if (!StartPrinting(w)) return 0;
    return SweepOnceMediaStops(*des, w, stop);
}

// The speed level in use and the bidirectional offset of the pass (half the correction of that
// level less the head rows' offset minima).
int CPrintMove::ChooseSpeedAndBidirOffset() {
    const tag_PRINT_PARAM &p = Param();
    if (p.xSpeedLevel < 4 && p.xSpeedLevel >= 1 && p.xSpeedLevel <= m_allowedLevel)
        m_speedLevel = p.xSpeedLevel;
    const int level = std::clamp(m_speedLevel, 0, ktx::kSpeedLevels - 1);
    int b = -(m_grey ? p.grayBidirCorrection[level] : p.xPassValue[level]);
    if (std::abs(double(b)) > 8 * p.xDpi) b = 0;
    return ((p.headOption ? -b : b) - p.offsetMinimaSum) / 2;
}

// A requested X shift is applied gradually: at most the shift allowed per pass.
void CPrintMove::ApplyGradualShift() {
    const int requested = m_xShiftRequested, applied = m_xShiftApplied;
    if (applied != requested) {
        const int room = std::max(m_maxShiftPerPass, 1);
        m_xShiftApplied = applied + std::clamp(requested - applied, -room, room);
    }
}

// The pass's columns and the output figures. A trimmed pass prints only its columns with data,
// which the head rows' X offsets carry up to that many columns further.
void CPrintMove::CountPassColumns(const tag_PASSIMG_DES &des, PassWindow &w) {
    const tag_PRINT_PARAM &p = Param();
    w.first = std::max(des.nFirstCol, 0);
    w.trimmed = des.bTrimColumns && des.nLastCol >= w.first;
    w.passColumns = des.nColumns > 0 ? des.nColumns : des.nLastCol - w.first + 1;
    w.lastSent = std::min(des.nLastCol + m_headOffsetColumns, w.passColumns - 1);
    w.columns = w.trimmed ? std::max(w.lastSent - w.first + 1, 1) : w.passColumns;
    const double lengthM = ktx::DotsToMmTenths(des.nFirstLineUnit, p.yDpi) / 1000.0;
    m_printedLength = static_cast<float>(lengthM);
    m_printedArea = static_cast<float>(lengthM * m_widthMetres);
    const double lead = ktx::DotsToMmTenths(des.nFirstLineUnit - m_firstDataLine, p.yDpi) / 1000.0;
    m_printedAreaNoLead = static_cast<float>(std::max(0.0, lead * m_widthMetres));
}

// An empty pass is not swept once the UV lamps have passed the last data: the carriage goes home
// after a few of them in a row. True when the pass is skipped.
bool CPrintMove::SkipEmptyPass(const tag_PASSIMG_DES &des) {
    const tag_PRINT_PARAM &p = Param();
    const bool lamps = ((p.options2 >> ktx::kOpt2UvLampShift) & 0xF) != 0;
    bool pastLamps = true;
    if (m_passesStarted > 0 && des.bSkipSend && lamps) {
        ++m_uvAfterData;
        pastLamps = std::abs(double(m_lastStep)) * m_uvAfterData >=
                    double(ktx::MmToDots(p.uvLampDistance, p.yDpi)) * 48;
    } else {
        m_uvAfterData = 0;
    }
    m_skippedLast = 0;
    if (!(des.bSkipSend && m_layerKind <= 1 && pastLamps)) return false;
    if (m_passesStarted > 0) {
        ++m_emptyInRow;
        const int limit = 3;
        if (m_emptyInRow == limit && m_layerKind != 1) {
            ReturnCarriageHome(0);
            IMG_SetPrintState(0, 3);
        }
    }
    SetUvLampDoor(0);
    m_skippedLast = 1;
    return true;
}

// The window of the pass: its column nearest home and its direction. The data of a pass running
// up lies last column first, so a trimmed one starts at its last column with data. With several
// cards each card's data starts on a boundary of its own column group, a few blank columns before
// the first with data, which the window takes in (with one card the download itself begins at
// the first column with data).
void CPrintMove::PlacePassWindow(const tag_PASSIMG_DES &des, int offset, PassWindow &w) {
    const tag_PRINT_PARAM &p = Param();
    const UINT32 cards = w.cards;
    w.direction = des.nDirection ? 1 : 0;
    for (int card = 0; card < 4 && w.trimmed && des.dwDataOffset == 0; ++card) {
        if (!((cards >> card) & 1u)) continue;
        const int columnBytes = std::max(m_cardColumnBytes[card], 1);
        const int sendColumn = static_cast<int>(des.dwCardSendOff[card] / UINT32(columnBytes));
        w.blank[card] = std::clamp(w.first - sendColumn, 0, w.first);
        w.blankMost = std::max(w.blankMost, w.blank[card]);
    }
    const int homeColumn = !w.trimmed    ? 0
                           : w.direction ? w.passColumns - 1 - w.lastSent
                                         : w.first - w.blankMost;
    w.high = m_imageStart - static_cast<int>(homeColumn * m_xScale);
    w.high += p.headOption ? -des.nXShift : des.nXShift;
    w.high += m_xFromSteps + m_xShiftApplied;
    w.high += w.direction ? offset : -offset;
    const int span = static_cast<int>((w.columns + w.blankMost) * m_xScale) + m_headOffsetX;
    w.low = w.high - span;
    w.travel = span + m_accelSum;
    w.begin = w.direction ? w.low : w.high;
    w.dest = w.direction ? w.high + m_leftAccel : w.low - m_rightAccel;
}

// The carriage to the start of the pass, unless it rolls on into it from the pass before; a lost
// device is got back, and a position not reached is the operator's to retry. False when stopped
// or given up.
bool CPrintMove::BringCarriageToPass(const PassWindow &w, const ktx::StopFlag *stop) {
    const int now = XPosition();
    const int ahead = w.direction ? w.begin - now : now - w.begin;
    const bool rolling = m_passesStarted > 0 && ahead > 0 && ahead < w.travel;
    if (rolling) return true;
    while (!PositionCarriage(w.begin, w.direction, stop)) {
        if (*stop) return false;
        if (!RecoverDevice(stop)) {
            SYS_ErrorTrace(1980, "Failed Process UsbEvent in PrintXMove");
            return false;
        }
        SetUvLampDoor(0);
        if (!SYS_CarEmgIsValid() && ktx::AskPassNotReached(1980) != IDRETRY) return false;
        SetUvLampDoor(1);
    }
    return true;
}

// Head type 15's ticking columns: short passes print them, others tell the cards.
void CPrintMove::SetTickingColumns(const tag_PASSIMG_DES &des, PassWindow &w) {
    const tag_PRINT_PARAM &p = Param();
    const UINT32 cards = w.cards;
    w.printColumns = w.columns;
    if (!heads::Of(p.headType).widensGrayColumns || p.wideColumnMargin == 0) return;
    if (des.bTrimColumns) {
        w.printColumns += p.wideColumnMargin;
        return;
    }
    for (int card = 0; card < 4; ++card)
        if (((cards >> card) & 1u) &&
            !SYS_SetKjTickingColData(card, p.headOption & 7, p.wideColumnMargin))
            AfxMessageBox("SYS_SetKjTickingColData", MB_OK | MB_ICONSTOP);
}

// The download of this pass must be complete and verified; it is sent again (after the device
// came back) a few times.
bool CPrintMove::EnsurePassDownloaded(const tag_PASSIMG_DES &des, const ktx::StopFlag *stop) {
    for (int attempt = 1; !CKTX::WaitWriteDataOver(1); ++attempt) {
        if (attempt > kRewriteTries) {
            SYS_ErrorTrace(1981, "WaitWriteDataOver Failed");
            return false;
        }
        RecoverDevice(stop);
        const unsigned length = static_cast<unsigned>(std::max(des.nDataLen, 0)) -
                                std::min<unsigned>(des.dwDataOffset, std::max(des.nDataLen, 0));
        const unsigned whole = (length + 0xFFFFu) & ~0xFFFFu;
        if (!des.pBuffer ||
            !CKTX::_WritePrintData(des.nBufIndex, des.pBuffer + des.dwDataOffset, whole)) {
            SYS_ErrorTrace(1982, "_WritePrintData Failed");
            return false;
        }
        Sleep(100);
    }
    return true;
}

// The print cards get the pass geometry; a short pass on several cards starts each card at its
// first sent column: running down, that column lies nearer home than the first with data. Head
// type 19's drivers fire their phases in the order of the carriage's direction.
bool CPrintMove::ProgramPrintCards(const tag_PASSIMG_DES &des, const PassWindow &w,
                                   const ktx::StopFlag *stop) {
    const tag_PRINT_PARAM &p = Param();
    const UINT32 cards = w.cards;
    for (int card = 0; card < 4; ++card) {
        if (!((cards >> card) & 1u)) continue;
        const int offset = static_cast<int>(des.dwCardBufOff[card] +
                                            (des.bTrimColumns ? des.dwCardSendOff[card] : 0));
        const int cardColumns = w.printColumns + w.blank[card];
        const int cardStart =
            w.direction ? w.high
                        : w.high - static_cast<int>((w.blankMost - w.blank[card]) * m_xScale);
        int attempt = 0;
        while (
            !IMG_SetPrintParams(des.nBufIndex, cardColumns, cardStart, w.direction, card, offset)) {
            if (++attempt >= kParamTries) {
                SYS_ErrorTrace(1983, "IMG_SetPrintParams Failed");
                return false;
            }
            RecoverDevice(stop);
        }
    }
    if (heads::Of(p.headType).phaseFollowsDirection && w.direction != m_phaseDirection) {
        SYS_SetX1001PhaseDir(static_cast<INT>(ktx::Device().linkedDrivers.load()), w.direction);
        m_phaseDirection = w.direction;
    }
    return true;
}

// A cleaning is asked for once its interval has passed, on a pass that ends on the cleaning's
// side (any pass in one-way printing), never during a cure run.
void CPrintMove::RequestCleaningWhenDue(int direction) {
    const tag_PRINT_PARAM &p = Param();
    if (m_cleanInterval > 2000 && GetTickCount() - m_lastClean > m_cleanInterval &&
        m_layerKind != 2 && (direction == m_cleanSide || p.passMode)) {
        m_cleanRequest = 1;
        m_lastClean = GetTickCount();
    }
}

// Start of printing: every card reports the pass pending with its columns.
bool CPrintMove::StartPrinting(const PassWindow &w) {
    const UINT32 cards = w.cards;
    bool started = false;
    for (int attempt = 0; attempt < kStartTries && !started; ++attempt) {
        if (!IMG_SetPrintState(1, static_cast<INT>(cards))) {
            Sleep(5);
            if (!IMG_SetPrintState(1, static_cast<INT>(cards))) {
                SYS_ErrorTrace(1012, "IMG_SetPrintState Failed");
                return false;
            }
        }
        started = true;
        for (int card = 0; card < 2; ++card) {
            if (card == 1 && !(cards & 2u)) continue;
            INT left = 0;
            const int over = IMG_PrintIsOver(card, &left);
            if (over || !(w.printColumns < (left & 0xFFFFFF) + 5)) started = false;
        }
    }
    if (!started) SYS_ErrorTrace(1013, "Failed to Start Pass");
    return started;
}

// The sweep, once the media has nearly stopped, with the UV lamps over the window. A media axis
// that stops moving first leaves the pass unprinted and the part of the step not made owed.
int CPrintMove::SweepOnceMediaStops(const tag_PASSIMG_DES &des, const PassWindow &w,
                                    const ktx::StopFlag *stop) {
    const tag_PRINT_PARAM &p = Param();
    int yLeft = 0, lastLeft = -1;
    DWORD progress = GetTickCount();
    while (MOV_YIsMoving(nullptr, &yLeft) && yLeft >= m_yThreshold) {
        if (*stop) return 0;
        if (yLeft != lastLeft) {
            lastLeft = yLeft;
            progress = GetTickCount();
        } else if (GetTickCount() - progress > kMediaStallMs) {
            MOV_StopYMove(0);
            IMG_SetPrintState(0, static_cast<INT>(w.cards));
            const int pulses = std::max(MOV_GetLastYPluseIns(), 1);
            m_mediaShortfall = static_cast<int>(double(m_stepUnderWay) * yLeft / pulses);
            SYS_ErrorTrace(1014, "The media axis stopped before the pass");
            return 0;
        }
        Sleep(5);
    }
    Sleep(100);
    SetUvLampRange(w.direction, w.low, w.high);
    SetUvLampDoor(1);
    if (des.bCycleStart == 0 && p.uvWaitAfterPass > 10)
        Sleep(static_cast<DWORD>(std::min(p.uvWaitAfterPass, 3000)));
    int speed = m_speedLevel;
    if (m_speedLevel == 1 && m_xScale > 0 && p.fireFrequency < m_speedValue / m_xScale)
        speed = static_cast<int>(p.fireFrequency * m_xScale * 0.9);
    MOV_MoveX(w.direction, speed, w.travel, 0);
    ++m_passesStarted;
    ++m_passCounter;
    return 1;
}
