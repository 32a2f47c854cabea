// One carriage pass: empty passes skipped, the pass window with its offsets and shifts, the
// carriage brought to the start, the print cards programmed, the start handshake and the sweep
// with the UV lamps over the window; and the waits around it (pass fired, lost device).
#include "engine/print/PrintMove.h"

#include "dataproc/ImgProcMode.h"
#include "dataproc/PassImgDes.h"
#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "engine/control/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/KTX.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using ktx::detail::Param;

namespace {

constexpr const char *kPositionFailed =
    "The carriage did not reach the start of the pass. Retry?";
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
    const UINT32 bits =
        m_modeSettings ? m_lampFlags : (static_cast<UINT32>(p.machineOptions) >> 20) & 0xF;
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
            if (AfxMessageBox(kPositionFailed, MB_RETRYCANCEL | MB_ICONQUESTION) != IDRETRY)
                return 0;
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
    const INT64 lowLimit = INT64(ktx::kCarriageHome) - p.xTravel - 8 * INT64(p.xDpi);
    const INT64 highLimit = INT64(ktx::kCarriageHome) + INT64(p.xDpi);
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
            MOV_MoveX(0, 1, static_cast<INT>(p.xDpi), 0);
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

int CPrintMove::PrintXMove(tag_PASSIMG_DES *des, const ktx::StopFlag *stop) {
    const tag_PRINT_PARAM &p = Param();
    if (!des) return 0;
    m_mediaShortfall = 0;
    const UINT32 cards = CardMask();
    // 1. The level in use and the bidirectional offset.
    if (p.xSpeedLevel < 4 && p.xSpeedLevel >= 1 && p.xSpeedLevel <= m_allowedLevel)
        m_speedLevel = p.xSpeedLevel;
    const int level = std::clamp(m_speedLevel, 0, ktx::kSpeedLevels - 1);
    int b = -(m_grey ? p.grayBidirCorrection[level] : p.xPassValue[level]);
    if (std::abs(double(b)) > 8 * p.xDpi) b = 0;
    const int e = ((p.headOption ? -b : b) - p.offsetMinimaSum) / 2;
    // 2. A gradual X shift.
    const int requested = m_xShiftRequested, applied = m_xShiftApplied;
    if (applied != requested) {
        const int room = std::max(m_maxShiftPerPass, 1);
        m_xShiftApplied = applied + std::clamp(requested - applied, -room, room);
    }
    // 3. Columns and output figures. A trimmed pass prints only its columns with data, which
    // the head rows' X offsets carry up to that many columns further.
    const int first = std::max(des->nFirstCol, 0);
    const bool trimmed = des->bTrimColumns && des->nLastCol >= first;
    const int passColumns = des->nColumns > 0 ? des->nColumns : des->nLastCol - first + 1;
    const int lastSent = std::min(des->nLastCol + m_headOffsetColumns, passColumns - 1);
    const int columns = trimmed ? std::max(lastSent - first + 1, 1) : passColumns;
    const double lengthM = ktx::DotsToMmTenths(des->nFirstLineUnit, p.yDpi) / 1000.0;
    m_printedLength = static_cast<float>(lengthM);
    m_printedArea = static_cast<float>(lengthM * m_widthMetres);
    const double lead =
        ktx::DotsToMmTenths(des->nFirstLineUnit - m_firstDataLine, p.yDpi) / 1000.0;
    m_printedAreaNoLead = static_cast<float>(std::max(0.0, lead * m_widthMetres));
    // 4. Empty passes.
    const bool lamps = ((static_cast<UINT32>(p.machineOptions) >> 20) & 0xF) != 0;
    bool pastLamps = true;
    if (m_passesStarted > 0 && des->bSkipSend && lamps) {
        ++m_uvAfterData;
        pastLamps = std::abs(double(m_lastStep)) * m_uvAfterData >=
                    double(ktx::MmToDots(p.uvLampDistance, p.yDpi)) * 48;
    } else {
        m_uvAfterData = 0;
    }
    m_skippedLast = 0;
    if (des->bSkipSend && m_layerKind <= 1 && pastLamps) {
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
        return 1;
    }
    m_emptyInRow = 0;
    // 5. The window of the pass: its column nearest home and its direction. The data of a pass
    // running up lies last column first, so a trimmed one starts at its last column with data.
    // With several cards each card's data starts on a boundary of its own column group, a few
    // blank columns before the first with data, which the window takes in (with one card the
    // download itself begins at the first column with data).
    const int direction = des->nDirection ? 1 : 0;
    int blank[4] = {}, blankMost = 0;
    for (int card = 0; card < 4 && trimmed && des->dwDataOffset == 0; ++card) {
        if (!((cards >> card) & 1u)) continue;
        const int columnBytes = std::max(m_cardColumnBytes[card], 1);
        const int sendColumn = static_cast<int>(des->dwCardSendOff[card] / UINT32(columnBytes));
        blank[card] = std::clamp(first - sendColumn, 0, first);
        blankMost = std::max(blankMost, blank[card]);
    }
    const int homeColumn = !trimmed    ? 0
                           : direction ? passColumns - 1 - lastSent
                                       : first - blankMost;
    int high = m_imageStart - static_cast<int>(homeColumn * m_xScale);
    high += p.headOption ? -des->nXShift : des->nXShift;
    high += m_xFromSteps + m_xShiftApplied;
    high += direction ? e : -e;
    const int span = static_cast<int>((columns + blankMost) * m_xScale) + m_headOffsetX;
    const int low = high - span;
    const int travel = span + m_accelSum;
    const int begin = direction ? low : high;
    const int dest = direction ? high + m_leftAccel : low - m_rightAccel;
    // 6. Positioning.
    const int now = XPosition();
    const int ahead = direction ? begin - now : now - begin;
    const bool rolling = m_passesStarted > 0 && ahead > 0 && ahead < travel;
    if (!rolling) {
        while (!PositionCarriage(begin, direction, stop)) {
            if (*stop) return 0;
            if (!RecoverDevice(stop)) {
                SYS_ErrorTrace(1980, "Failed Process UsbEvent in PrintXMove");
                return 0;
            }
            SetUvLampDoor(0);
            if (!SYS_CarEmgIsValid() &&
                AfxMessageBox(kPositionFailed, MB_RETRYCANCEL | MB_ICONQUESTION) != IDRETRY)
                return 0;
            SetUvLampDoor(1);
        }
    }
    if (*stop) return 0;
    // 7. Head type 15's ticking columns: short passes print them, others tell the cards.
    IMG_SetPrintState(0, 3);
    int printColumns = columns;
    if (p.headType == 15 && p.wideColumnMargin != 0) {
        if (des->bTrimColumns) {
            printColumns += p.wideColumnMargin;
        } else {
            for (int card = 0; card < 4; ++card)
                if (((cards >> card) & 1u) &&
                    !SYS_SetKjTickingColData(card, p.headOption & 7, p.wideColumnMargin))
                    AfxMessageBox("SYS_SetKjTickingColData", MB_OK | MB_ICONSTOP);
        }
    }
    // 8. The download of this pass must be complete and verified.
    for (int attempt = 1; !CKTX::WaitWriteDataOver(1); ++attempt) {
        if (attempt > kRewriteTries) {
            SYS_ErrorTrace(1981, "WaitWriteDataOver Failed");
            return 0;
        }
        RecoverDevice(stop);
        const unsigned length = static_cast<unsigned>(std::max(des->nDataLen, 0)) -
                                std::min<unsigned>(des->dwDataOffset, std::max(des->nDataLen, 0));
        const unsigned whole = (length + 0xFFFFu) & ~0xFFFFu;
        if (!des->pBuffer ||
            !CKTX::_WritePrintData(des->nBufIndex, des->pBuffer + des->dwDataOffset, whole)) {
            SYS_ErrorTrace(1982, "_WritePrintData Failed");
            return 0;
        }
        Sleep(100);
    }
    // 9. The print cards; a short pass on several cards starts each card at its first sent
    // column: running down, that column lies nearer home than the first with data.
    for (int card = 0; card < 4; ++card) {
        if (!((cards >> card) & 1u)) continue;
        const int offset = static_cast<int>(des->dwCardBufOff[card] +
                                            (des->bTrimColumns ? des->dwCardSendOff[card] : 0));
        const int cardColumns = printColumns + blank[card];
        const int cardStart =
            direction ? high : high - static_cast<int>((blankMost - blank[card]) * m_xScale);
        int attempt = 0;
        while (
            !IMG_SetPrintParams(des->nBufIndex, cardColumns, cardStart, direction, card, offset)) {
            if (++attempt >= kParamTries) {
                SYS_ErrorTrace(1983, "IMG_SetPrintParams Failed");
                return 0;
            }
            RecoverDevice(stop);
        }
    }
    // Head type 19's drivers fire their phases in the order of the carriage's direction.
    if (p.headType == 19 && direction != m_phaseDirection) {
        SYS_SetX1001PhaseDir(static_cast<INT>(ktx::Device().linkedDrivers.load()), direction);
        m_phaseDirection = direction;
    }
    // 10. Cleaning request.
    if (m_cleanInterval > 2000 && GetTickCount() - m_lastClean > m_cleanInterval &&
        m_layerKind != 2 && (direction == m_cleanSide || p.passMode)) {
        m_cleanRequest = 1;
        m_lastClean = GetTickCount();
    }
    // 11.
    m_lastStart = begin;
    m_lastDest = dest;
    m_lastDirection = direction;
    if (*stop) return 1;
    // 12. Start of printing: every card reports the pass pending with its columns.
    bool started = false;
    for (int attempt = 0; attempt < kStartTries && !started; ++attempt) {
        if (!IMG_SetPrintState(1, static_cast<INT>(cards))) {
            Sleep(5);
            if (!IMG_SetPrintState(1, static_cast<INT>(cards))) {
                SYS_ErrorTrace(1012, "IMG_SetPrintState Failed");
                return 0;
            }
        }
        started = true;
        for (int card = 0; card < 2; ++card) {
            if (card == 1 && !(cards & 2u)) continue;
            INT left = 0;
            const int over = IMG_PrintIsOver(card, &left);
            if (over || !(printColumns < (left & 0xFFFFFF) + 5)) started = false;
        }
    }
    if (!started) {
        SYS_ErrorTrace(1013, "Failed to Start Pass");
        return 0;
    }
    // 13. - 14. The sweep, once the media has nearly stopped.
    int yLeft = 0, lastLeft = -1;
    DWORD progress = GetTickCount();
    bool mediaMoving = false;
    while (MOV_YIsMoving(nullptr, &yLeft) && yLeft >= m_yThreshold) {
        mediaMoving = true;
        if (*stop) return 0;
        if (yLeft != lastLeft) {
            lastLeft = yLeft;
            progress = GetTickCount();
        } else if (GetTickCount() - progress > kMediaStallMs) {
            // The media axis has stopped moving: the pass is not printed and the part of the
            // step not made is owed.
            MOV_StopYMove(0);
            IMG_SetPrintState(0, static_cast<INT>(cards));
            const int pulses = std::max(MOV_GetLastYPluseIns(), 1);
            m_mediaShortfall = static_cast<int>(double(m_stepUnderWay) * yLeft / pulses);
            SYS_ErrorTrace(1014, "The media axis stopped before the pass");
            return 0;
        }
        Sleep(5);
    }
    Sleep(100);
    SetUvLampRange(direction, low, high);
    SetUvLampDoor(1);
    if (des->bCycleStart == 0 && p.uvWaitAfterPass > 10)
        Sleep(static_cast<DWORD>(std::min(p.uvWaitAfterPass, 3000)));
    int speed = m_speedLevel;
    if (m_speedLevel == 1 && m_xScale > 0 && p.fireFrequency < m_speedValue / m_xScale)
        speed = static_cast<int>(p.fireFrequency * m_xScale * 0.9);
    MOV_MoveX(direction, speed, travel, 0);
    (void)mediaMoving;
    ++m_passesStarted;
    ++m_passCounter;
    return 1;
}
