// Origin reset and homing: the search of the carriage's and the media's mechanical origin, one
// sequence per kind of machine, the return to home around device sequences, and the
// re-attachment to a board that an earlier run initialised and homed.
//
// The searches poll the axes every few milliseconds of machine time. The operator cancels them
// (RequestCancel, the application's Escape): a request made while a search runs ends it.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/McuVTObj.h"
#include "records/Units.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace ktx::detail;
using ktx::MmToDots;


namespace {

constexpr DWORD kPollMs = 10;
constexpr DWORD kLeaveLimitMs = 20000;
constexpr INT32 kHomeAfterZero = kHome - kZeroReset; // added to an encoder reset at its zero
constexpr INT32 kYRebase = kYBase - kZeroReset;

// Counts the polls in which a running axis did not leave its start position or stands on the
// wrong side of it; a poll that counts sleeps 1 ms, motion the right way resets both.
class Stall {
public:
    Stall(INT32 start, bool rising) : m_start(start), m_rising(rising) {}
    // 0, or -1 when not moving more than `stillLimit` polls, -2 when the wrong way more than
    // `wrongLimit` polls.
    int Check(INT32 position, int stillLimit, int wrongLimit) {
        const bool wrong = m_rising ? position < m_start : position > m_start;
        if (position == m_start) {
            ++m_still;
        } else if (wrong) {
            ++m_wrong;
        } else {
            m_still = m_wrong = 0;
            return 0;
        }
        Sleep(1);
        if (m_still > stillLimit) return -1;
        if (m_wrong > wrongLimit) return -2;
        return 0;
    }

private:
    INT32 m_start;
    bool m_rising;
    int m_still = 0, m_wrong = 0;
};

bool XRuns() { return MOV_XIsMoving(nullptr) != 0; }
bool YRuns() { return MOV_YIsMoving(nullptr, nullptr) != 0; }
bool Twice(DWORD (*read)()) { return read() && read(); }

// The dual-Y synchronisation limit in encoder counts.
double SyncLimit() {
    const tag_PRINT_PARAM &p = Param();
    return static_cast<float>(p.yDpi * p.ySyncMaxOffset * 48.0f / 25.4f * p.yEncoderScale);
}

// The preparation of every search: printing and flash printing off, head-board power off, the
// motion taken over by USB. -5 with the crash-stop input active, else 0.
int Prepare() {
    IMG_SetPrintState(0, 3);
    FlashOff();
    SYS_SetPHBPower(0, 3);
    SYS_EnableUsbCtlMotion(1);
    return MOV_GetCrashStopState() ? -5 : 0;
}

// A carriage that ran over its zero switch between two looks of a search. The search looks every
// kPollMs of machine time; a host starved of time for longer than the carriage takes to cross the
// switch looks after it passed, and the carriage runs on to its limit. The board resets the
// carriage's counter where it crosses the switch (the searches switch that on), so the crossing
// leaves its trace: the counter, preset far from the reset value, reads near it. The carriage is
// then driven back until it stands on its switch, or has crossed it again to the side it entered
// by, its counter counting from that edge: either way as a look in time would have left it for
// the move off the switch and the re-basing that follow.
class CarriageOverrun {
public:
    CarriageOverrun(CKeObj &ke, INT32 searchStart)
        : m_ke(ke), m_searchStart(searchStart), m_stall(0, false) {}

    // True when the carriage, not seen on its switch, has a counter the switch reset: it is then
    // stopped and driven back, and the polls that follow are Return's.
    bool Overran() {
        const INT64 x = MOV_GetXPosition();
        if (std::llabs(x - kZeroReset) >= std::llabs(x - m_searchStart)) return false;
        MOV_StopXMove(0);
        MOV_WaitUntilXStop();
        m_returning = true;
        // Past the edge it left by as far as its counter says, then across the switch.
        const INT32 past = MOV_GetXPosition();
        m_stall = Stall(past, false);
        m_ke.MoveCarriage(0, 0, std::max(past - kZeroReset, 0) + TruncInt(Param().xDpi * 3), 0);
        return true;
    }
    bool Returning() const { return m_returning; }

    // One poll of the way back: `seen` once the carriage stands on its switch, stopped there or,
    // when it crossed the switch again unseen, brought back to the edge its counter counts from;
    // a carriage that stands before either is a search that did not see its switch. 0, or as the
    // search's stall gives it (-2 not moved, -3 the wrong way; every axis stopped).
    int Return(bool &seen) {
        const INT32 x = MOV_GetXPosition();
        if (MOV_GetXZeroSignal() || x == kZeroReset) {
            MOV_StopXMove(0);
            seen = true;
        } else if (x < kZeroReset) {
            MOV_StopXMove(0);
            MOV_WaitUntilXStop();
            m_ke.MoveCarriage(1, 0, kZeroReset - MOV_GetXPosition(), 1);
            seen = true;
        } else if (XRuns()) {
            if (const int s = m_stall.Check(x, 50, 50)) {
                MOV_StopAll(1);
                return s == -1 ? -2 : -3;
            }
        }
        return 0;
    }

private:
    CKeObj &m_ke;
    const INT32 m_searchStart;
    Stall m_stall;
    bool m_returning = false;
};

// One poll of the carriage's search for its zero switch as the mechanical origin searches it:
// stopped at the first sight of the switch (found) or at its negative limit. 0, or after the
// stall stopped the carriage (and the media with stopAll) -2 not moved, -3 the wrong way.
int CarriageSearchPoll(CarriageOverrun &overrun, Stall &stall, bool &found, bool stopAll) {
    if (overrun.Returning()) return overrun.Return(found);
    if (MOV_GetXZeroSignal()) {
        MOV_StopXMove(0);
        found = true;
    } else if (overrun.Overran()) {
        // on its way back: the next polls are the way back's
    } else if (MOV_GetXNegaLmt()) {
        MOV_StopXMove(0);
    } else if (XRuns()) {
        if (const int s = stall.Check(MOV_GetXPosition(), 50, 50)) {
            if (stopAll)
                MOV_StopAll(1);
            else
                MOV_StopXMove(1);
            return s == -1 ? -2 : -3;
        }
    }
    return 0;
}

void FlashBurst() {
    IMG_SetFlashPrint(100.0f, 1.0f, 1.0f, 3);
    Sleep(200);
    FlashOff();
}

// Waits up to `limitMs` for the carriage to stand (three further polls after it stops). False
// when the operator cancelled.
bool WaitCarriage(DWORD limitMs, const OperatorCancel &cancel) {
    const ULONGLONG start = GetTickCount64();
    int after = 0;
    while (after < 3 && GetTickCount64() - start < limitMs) {
        if (cancel.Requested()) return false;
        if (!XRuns()) ++after;
        Sleep(kPollMs);
    }
    return true;
}

// ---- The zero-switch search that the flatbed origin sequences share ----

// How a search of the zero switches ended when it did not end the sequence.
constexpr int kSwitchesSeen = 1; // the carriage's and the media's switch both seen
constexpr int kSearchStood = 2;  // the axes stand and a switch was not seen

// Polls the carriage's search (`pollX`) and the media's (`pollY`) every kPollMs of machine time,
// each until it has seen its switch; a poll returns 0 to go on (setting its flag when its switch
// is seen) or the code that ends the sequence, its axes stopped. Once the axes stand, the polls
// take a last look (a carriage that ran over its switch unseen is driven back from there).
// kSwitchesSeen or kSearchStood, else 0 when the operator cancelled (the axes stopped) or -9 past
// `limitMs` (the axes stopped, their counters preset as before the search), or a poll's code.
template <class PollX, class PollY>
int SearchZeroSwitches(const OperatorCancel &cancel, ULONGLONG limitMs, PollX pollX, PollY pollY) {
    bool xSeen = false, ySeen = false;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (!xSeen) {
            if (const int r = pollX(xSeen)) return r;
        }
        if (!ySeen) {
            if (const int r = pollY(ySeen)) return r;
        }
        if ((xSeen && ySeen) || (!XRuns() && !YRuns())) break;
        if (GetTickCount64() - start >= limitMs) {
            MOV_StopAll(1);
            MOV_SetXPosition(kHalfHome);
            MOV_SetYPosition(kYSearchPreset, 0);
            return -9;
        }
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        Sleep(kPollMs);
    }
    return xSeen && ySeen ? kSwitchesSeen : kSearchStood;
}

// ---- The flatbed origin with two media motors (ResetUvOrigin) ----

// Roll working switched off for the flatbed search; false when the two media axes are not both
// ready afterwards.
bool LeaveRollWorking() {
    SYS_SetRollWorkMode(0);
    Sleep(1000);
    ktx::Device().rollOrFlatMode = 0;
    return MOV_GetRollDubleAxisIsReady() == 3;
}

// The carriage three inches and the media two inches (both motors) away from their switches,
// the carriage stopped at its positive limit, the motors kept within three synchronisation
// limits of each other (-14). Then -4 with both carriage limits active, -2 still on the carriage's
// zero switch; 0 when the operator cancelled.
std::optional<int> LeaveSwitchesDualY(CKeObj &ke, double sync, const OperatorCancel &cancel) {
    const tag_PRINT_PARAM &p = Param();
    MOV_EnableYOutput(1, 1);
    if (!MOV_GetXPosiLmt()) ke.MoveCarriage(0, 0, TruncInt(p.xDpi * 3), 0);
    MOV_SetYPosition(kYBase, 0);
    const INT32 syncStart = MOV_QuerySyncOffset();
    MOV_MoveY(0, 0, TruncInt(p.yDpi * 48 * 2), 0, 1);
    Sleep(100);
    const ULONGLONG start = GetTickCount64();
    while (XRuns() || YRuns()) {
        if (MOV_GetXPosiLmt()) MOV_StopXMove(1);
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        if (GetTickCount64() - start >= 50000) {
            MOV_StopAll(1);
            break;
        }
        if (std::abs(MOV_QuerySyncOffset() - syncStart) > 3 * sync) {
            MOV_StopYMove(1);
            return -14;
        }
        Sleep(kPollMs);
    }
    if (MOV_GetXPosiLmt() && MOV_GetXNegaLmt()) {
        MOV_StopAll(1);
        return -4;
    }
    if (MOV_GetXZeroSignal()) {
        MOV_StopAll(1);
        return -2;
    }
    return std::nullopt;
}

// One poll of the carriage's search in the two-motor sequence: stopped at its negative limit,
// seen at its zero switch; -2 (the axes stopped) when it does not move, -3 (stopped hard) when it
// runs the wrong way.
int PollCarriageDualY(CarriageOverrun &overrun, Stall &stall, bool &seen) {
    if (overrun.Returning()) return overrun.Return(seen);
    if (MOV_GetXNegaLmt()) MOV_StopXMove(0);
    if (MOV_GetXZeroSignal()) {
        MOV_StopXMove(0);
        seen = true;
    } else if (overrun.Overran()) {
        // on its way back: the next polls are the way back's
    } else if (XRuns()) {
        switch (stall.Check(MOV_GetXPosition(), 30, 30)) {
        case -1:
            MOV_StopAll(0);
            return -2;
        case -2:
            MOV_StopAll(1);
            return -3;
        default:
            break;
        }
    }
    return 0;
}

// The media's search on two motors, each towards its own zero switch: the first motor that
// reaches its switch is no longer driven while the other goes on to its own, and the media is
// seen when both switches are. The codes that end it (every axis stopped): -15 the motors' offset
// strays from where it started by more than three synchronisation limits, -13 the motor still
// driven runs that far past where the other stopped, -7 / -8 the first motor does not move / runs
// the wrong way, -16 / -17 the second.
class DualYSearch {
public:
    DualYSearch(INT32 y0, INT32 z0, double sync)
        : m_startOffset(y0 - z0), m_sync(sync), m_yStall(y0, false), m_zStall(z0, false) {}

    int Poll(bool &seen) {
        bool yz = MOV_GetYZeroSignal() != 0;
        const bool zz = MOV_GetZZeroSignal() != 0;
        // The switches are read one after the other: motors running square reach them together,
        // and the first switch tripping between the two reads must not make its motor look
        // behind (it would run on alone for a poll and leave the media askew).
        if (zz && !yz) yz = MOV_GetYZeroSignal() != 0;
        const INT32 y = MOV_GetYPosition(), z = MOV_GetZPosition();
        if (yz && zz) {
            MOV_StopYMove(1);
            seen = true;
            return 0;
        }
        if (!YRuns()) return 0;
        if (const int r = CheckOffset()) return r;
        if ((!m_yOut && std::abs(z - m_zAtTrip) > 3 * m_sync) ||
            (!m_zOut && std::abs(y - m_yAtTrip) > 3 * m_sync)) {
            MOV_StopAll(1);
            return -13;
        }
        if (yz && m_yOut && m_zOut) {
            MOV_EnableYOutput(0, 1);
            m_yOut = false;
            m_zAtTrip = z;
        } else if (zz && m_yOut && m_zOut) {
            MOV_EnableYOutput(1, 0);
            m_zOut = false;
            m_yAtTrip = y;
        }
        const int ys = m_yOut ? m_yStall.Check(y, 50, 200) : 0;
        const int zs = m_zOut ? m_zStall.Check(z, 50, 200) : 0;
        if (ys || zs) {
            MOV_StopAll(1);
            if (ys) return ys == -1 ? -7 : -8;
            return zs == -1 ? -16 : -17;
        }
        return 0;
    }

private:
    // -15 when the motors' offset strayed too far twice, 1 ms apart, with neither motor reset by
    // its zero switch in between.
    int CheckOffset() const {
        if (Skew() > 3 * m_sync) {
            Sleep(1);
            if (Skew() > 3 * m_sync && MOV_GetYPosition() != kZeroReset &&
                MOV_GetZPosition() != kZeroReset) {
                MOV_StopAll(1);
                return -15;
            }
        }
        return 0;
    }

    double Skew() const {
        return std::abs(static_cast<double>(MOV_QuerySyncOffset()) - m_startOffset);
    }

    const INT32 m_startOffset;
    const double m_sync;
    Stall m_yStall, m_zStall;
    bool m_yOut = true, m_zOut = true;  // the motors still driven
    INT32 m_yAtTrip = 0, m_zAtTrip = 0; // where the motor stood when the other one stopped
};

// The counters preset and reset by the zero switches, then the carriage's and the media's search
// (up to 50 minutes). -10 when the axes stand without both switches (the media counter preset
// again), else the search's ending codes.
std::optional<int> SearchZeroSwitchesDualY(CKeObj &ke, double sync, const OperatorCancel &cancel) {
    const tag_PRINT_PARAM &p = Param();
    MOV_SetXPosition(kHalfHome);
    MOV_SetYPosition(0x100000, 0);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_EnablePosCntResetByZero(1, 1);
    Sleep(200);
    const INT32 x0 = MOV_GetXPosition(), y0 = MOV_GetYPosition(), z0 = MOV_GetZPosition();
    ke.SetYSyncMaxoff();
    ke.MoveCarriage(1, 0, 2 * p.xTravel, 0);
    MOV_MoveY(1, 0, kYMoveLimit, 0, 1);
    SYS_EnableYLimitFun(1);
    Stall xStall(x0, true);
    CarriageOverrun overrun(ke, x0);
    DualYSearch media(y0, z0, sync);
    const int r = SearchZeroSwitches(
        cancel, 3000000, [&](bool &seen) { return PollCarriageDualY(overrun, xStall, seen); },
        [&](bool &seen) { return media.Poll(seen); });
    if (r == kSwitchesSeen) return std::nullopt;
    if (r == kSearchStood) {
        MOV_SetYPosition(kYSearchPreset, 0);
        return -10;
    }
    return r;
}

// The carriage two inches and the media one and a half inches (both motors) off their zero
// switches, with the search's synchronisation limit.
void MoveOffZeroSwitchesDualY(CKeObj &ke, double sync) {
    const tag_PRINT_PARAM &p = Param();
    MOV_SetMaxSyncOffset(TruncInt(sync));
    MOV_EnableYOutput(1, 1);
    ke.MoveCarriage(0, 0, TruncInt(p.xDpi * 2), 0);
    MOV_MoveY(0, 0, TruncInt(p.yDpi * 48 * 1.5), 0, 1);
}

// Once both axes stand off their switches, the counters re-based from their zero-switch reset
// (the carriage's with its origin offset) and the carriage sent home. -12 when the media motors
// lost their synchronisation, -18 when the carriage stands further from home than three inches
// and its origin offset; 0 when the operator cancelled.
std::optional<int> RebaseDualY(CKeObj &ke, const OperatorCancel &cancel) {
    const tag_PRINT_PARAM &p = Param();
    if (!WaitCarriage(60000, cancel)) return 0;
    MOV_WaitUntilYStop();
    Sleep(500);
    MOV_EnablePosCntResetByZero(0, 0);
    if (MOV_QuerySyncError()) return -12;
    const INT32 x = MOV_GetXPosition() + p.xOriginOffset + kHomeAfterZero;
    MOV_SetXPosition(x);
    MOV_SetYPosition(MOV_GetYPosition() + kYRebase, MOV_GetZPosition() + kYRebase);
    if (std::llabs(INT64{kHome} - x) > p.xDpi * 3 + p.xOriginOffset) return -18;
    ke.MoveCarriage(1, 0, kHome - x, 0);
    MOV_WaitUntilYStop();
    Sleep(500);
    SYS_EnableYLimitFun(1);
    if (MOV_QuerySyncError()) return -12;
    return std::nullopt;
}

// The media back onto its zero switches (until the first of them, within a minute of
// `offStart`), then the motor that stands further back driven alone onto its own switch, so both
// motors stand square. -19 when they stand more than a synchronisation limit apart; 0 when the
// operator cancelled.
std::optional<int> SquareMediaOnZeroSwitches(double scale, double sync, ULONGLONG offStart,
                                             const OperatorCancel &cancel) {
    MOV_MoveY(1, 0, TruncInt((MOV_GetYPosition() - kYBase) / scale), 0, 1);
    while (!MOV_GetYZeroSignal() && !MOV_GetZZeroSignal() && YRuns()) {
        if (cancel.Requested()) return 0;
        if (GetTickCount64() - offStart >= 60000) break;
        Sleep(kPollMs);
    }
    MOV_StopYMove(1);
    const INT32 y = MOV_GetYPosition(), z = MOV_GetZPosition();
    if (std::abs(y - z) > sync) return -19;
    if (y != z) {
        const bool yBehind = y > z;
        MOV_EnableYOutput(yBehind ? 1 : 0, yBehind ? 0 : 1);
        MOV_MoveY(1, 0, TruncInt(std::abs(y - z) / scale), 0, 1);
        DWORD (*zero)() = yBehind ? MOV_GetYZeroSignal : MOV_GetZZeroSignal;
        while (YRuns() && !MOV_QuerySyncError() && !zero() && !cancel.Requested())
            Sleep(kPollMs);
        MOV_StopYMove(1);
    }
    return std::nullopt;
}

// ---- The flatbed origin with one media motor (ResetMecOrigin) ----

// The detector raised, the carriage 4000 dots and the media 40000 units away from their
// switches, each stopped at its positive limit (20 s at most). -4 / -6 with both limits of the
// carriage / the media active; 0 when the operator cancelled.
std::optional<int> LeaveSwitchesSingleY(CKeObj &ke, const OperatorCancel &cancel) {
    ke.CMH_SetDetectorPos(0);
    if (!MOV_GetXPosiLmt()) ke.MoveCarriage(0, 0, 4000, 0);
    if (!MOV_GetYPosiLmt()) MOV_MoveY(0, 0, 40000, 0, 1);
    const ULONGLONG start = GetTickCount64();
    while (XRuns() || YRuns()) {
        if (MOV_GetXPosiLmt()) MOV_StopXMove(1);
        if (MOV_GetYPosiLmt()) MOV_StopYMove(1);
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        if (GetTickCount64() - start >= 20000) {
            MOV_StopAll(1);
            break;
        }
        Sleep(kPollMs);
    }
    if (MOV_GetXPosiLmt() && MOV_GetXNegaLmt()) return -4;
    if (MOV_GetYPosiLmt() && MOV_GetYNegaLmt()) return -6;
    return std::nullopt;
}

// One poll of the media's search on one motor: stopped at its negative limit or its zero switch
// (seen); -7 / -8 (every axis stopped) when it does not move / runs the wrong way.
int PollMediaSingleY(Stall &stall, bool &seen) {
    if (MOV_GetYNegaLmt() || MOV_GetYZeroSignal()) {
        MOV_StopYMove(0);
        seen = MOV_GetYZeroSignal() != 0;
    } else if (YRuns()) {
        if (const int s = stall.Check(MOV_GetYPosition(), 100, 200)) {
            MOV_StopAll(1);
            return s == -1 ? -7 : -8;
        }
    }
    return 0;
}

// The counters preset and reset by the zero switches, then the carriage's and the media's search
// (up to ten minutes). -9 when the axes stand without both switches (stopped, the media counter
// preset again), else the search's ending codes.
std::optional<int> SearchZeroSwitchesSingleY(CKeObj &ke, const OperatorCancel &cancel) {
    const tag_PRINT_PARAM &p = Param();
    MOV_SetXPosition(kHalfHome);
    MOV_SetYPosition(kYSearchPreset, 0);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_EnablePosCntResetByZero(1, 1);
    Sleep(200);
    const INT32 x0 = MOV_GetXPosition();
    Stall xStall(x0, true), yStall(MOV_GetYPosition(), false);
    CarriageOverrun overrun(ke, x0);
    ke.MoveCarriage(1, 0, p.xTravel + 1000, 0);
    MOV_MoveY(1, 0, kYMoveLimit, 0, 1);
    const int r = SearchZeroSwitches(
        cancel, 600000, [&](bool &seen) { return CarriageSearchPoll(overrun, xStall, seen, true); },
        [&](bool &seen) { return PollMediaSingleY(yStall, seen); });
    if (r == kSwitchesSeen) return std::nullopt;
    if (r == kSearchStood) {
        MOV_StopAll(1);
        MOV_SetYPosition(kYSearchPreset, 0);
        return -9;
    }
    return r;
}

// The carriage and the media two inches off their zero switches (20 s at most), the counters
// re-based from their zero-switch reset (the carriage's with its origin offset), then the
// carriage home and the media to its zero. -19 when the carriage's zero switch still reads
// active or the media stands further out than the move limit, -18 when the carriage stands
// further from home than three inches; 0 when the operator cancelled.
std::optional<int> RebaseSingleY(CKeObj &ke, const OperatorCancel &cancel) {
    const tag_PRINT_PARAM &p = Param();
    ke.MoveCarriage(0, 0, TruncInt(p.xDpi * 2), 0);
    MOV_MoveY(0, 0, TruncInt(p.yDpi * 2 * 48), 0, 1);
    const ULONGLONG start = GetTickCount64();
    int after = 0;
    while (after < 3 && GetTickCount64() - start < 20000) {
        if (cancel.Requested()) return 0;
        if (!XRuns() && !YRuns()) ++after;
        Sleep(kPollMs);
    }
    MOV_EnablePosCntResetByZero(0, 0);
    MOV_StopAll(0);
    if (Twice(MOV_GetXZeroSignal)) return -19;
    const INT32 x = MOV_GetXPosition() + p.xOriginOffset + kHomeAfterZero;
    MOV_SetXPosition(x);
    MOV_SetYPosition(MOV_GetYPosition() + kYRebase, MOV_GetZPosition() + kYRebase);
    if (std::llabs(INT64{kHome} - x) > p.xDpi * 3) return -18;
    ke.MoveCarriage(1, 0, kHome - x, 0);
    const INT32 o = MOV_GetYPosition() - kYBase;
    if (std::abs(o) > kYMoveLimit) {
        MOV_StopAll(1);
        return -19;
    }
    double scale = 0;
    if (YScale(&scale) && scale > 0) MOV_MoveY(1, 0, TruncInt(o / scale), 0, 1);
    return std::nullopt;
}

} // namespace

int CKeObj::SetCardInitedResult(int value) {
    return SYS_SetInitedFlag(value);
}

void CKeObj::RequestCancel() {
    m_cancelRequests = m_cancelRequests + 1;
}

int CKeObj::ResetCarriage() {
    const tag_PRINT_PARAM &p = Param();
    if (MOV_HWExtHWModuleReset(TruncInt(p.headHeightStepsPerMm * p.headHeightSpeed))) {
        MOV_SetXPosition(kHome);
        MOV_SetYPosition(kYBase, kYBase);
        m_originFound = 1;
        return 0;
    }
    int result;
    if (!Flatbed())
        result = ResetRollCarriage();
    else if (SingleYDrive())
        result = ResetMecOrigin();
    else
        result = ResetUvOrigin();
    if (result >= 0) SetFlashPrint(1);
    return result;
}

int CKeObj::ResetUvOrigin() {
    const OperatorCancel cancel(*this);
    if (int r = Prepare()) return r;
    MOV_EnablePosCntResetByZero(0, 0);
    if (m_rollModeEnable && !LeaveRollWorking()) return -1001;
    const double sync = SyncLimit();
    double scale = 0;
    const bool scaled = YScale(&scale);
    if (const auto end = LeaveSwitchesDualY(*this, sync, cancel)) return *end;
    if (const auto end = SearchZeroSwitchesDualY(*this, sync, cancel)) return *end;
    MoveOffZeroSwitchesDualY(*this, sync);
    const ULONGLONG offStart = GetTickCount64();
    if (const auto end = RebaseDualY(*this, cancel)) return *end;
    if (scaled && !(MOV_GetYZeroSignal() && MOV_GetZZeroSignal())) {
        if (const auto end = SquareMediaOnZeroSwitches(scale, sync, offStart, cancel)) return *end;
    }
    MOV_EnableYOutput(1, 1);
    SYS_SetPHBPower(1, 3);
    SYS_EnableUsbCtlMotion(0);
    SYS_SetRunOutFlag(1);
    FlashBurst();
    m_originFound = 1;
    Sleep(1000);
    return 1;
}

int CKeObj::ResetMecOrigin() {
    const OperatorCancel cancel(*this);
    IMG_SetPrintState(0, 3);
    FlashOff();
    SYS_SetPHBPower(0, 3);
    SYS_EnableUsbCtlMotion(1);
    MOV_SetXPosition(kHome);
    MOV_SetYPosition(kYSearchPreset, 0);
    MOV_EnablePosCntResetByZero(0, 0);
    MOV_EnablePosCntResetByZero(1, 1);
    MOV_EnableYOutput(1, SingleYDrive() ? 0 : 1);
    if (MOV_GetCrashStopState()) return -5;
    if (const auto end = LeaveSwitchesSingleY(*this, cancel)) return *end;
    if (const auto end = SearchZeroSwitchesSingleY(*this, cancel)) return *end;
    if (const auto end = RebaseSingleY(*this, cancel)) return *end;
    m_originFound = 1;
    MOV_EnablePosCntResetByZero(0, 0);
    SYS_SetPHBPower(1, 3);
    SYS_SetRunOutFlag(1);
    SYS_EnableUsbCtlMotion(0);
    FlashBurst();
    return 1;
}

int CKeObj::ResetRollCarriage() {
    const tag_PRINT_PARAM &p = Param();
    const OperatorCancel cancel(*this);
    m_originFound = 0;
    SYS_SetCapPos(0);
    if (int r = Prepare()) return r;
    MOV_EnableYOutput(1, (p.machineOptions & 0x10000) || !SingleYDrive() ? 1 : 0);
    MOV_SetXPosition(kHalfHome);
    MOV_EnableZeroLmtNegaMov(0, 0);
    const bool roll = RollMachine();

    // Away from home, off the switches.
    if (!MOV_GetXPosiLmt()) {
        const INT32 before = MOV_GetXPosition();
        MoveCarriage(0, 0, TruncInt(p.xDpi * (MOV_GetXNegaLmt() ? 4 : 3)), 0);
        // A carriage that runs without moving must not hold the search for ever.
        const ULONGLONG start = GetTickCount64();
        while (XRuns() && !MOV_GetXPosiLmt() && GetTickCount64() - start < kLeaveLimitMs) {
            if (cancel.Requested()) {
                MOV_StopAll(0);
                return 0;
            }
            Sleep(kPollMs);
        }
        if (MOV_GetXPosiLmt()) MOV_StopAll(1);
        Sleep(500);
        if (MOV_GetXPosition() == before) {
            MOV_StopAll(1);
            return -2;
        }
    }
    Sleep(1000);
    MOV_WaitUntilXStop();
    if (MOV_GetXPosiLmt() && MOV_GetXNegaLmt()) return -4;
    Sleep(300);
    if (roll) {
        MOV_SetAxisPresetValue(kHome, kYBase);
        MOV_EnablePosCntResetByZero(1, 1);
    }

    // Towards home until the reference switch.
    Stall stall(MOV_GetXPosition(), true);
    MoveCarriage(1, 0, TruncInt(p.xDpi * 500), 0);
    Sleep(10);
    int atLimit = 0; // 1 the negative limit, 2 the zero switch
    while (!atLimit) {
        if (roll && MOV_GetXZeroSignal()) {
            atLimit = 2;
        } else if (Twice(MOV_GetXNegaLmt)) {
            if (roll && !MOV_GetXZeroSignal()) {
                MOV_StopAll(1);
                return -18;
            }
            atLimit = roll ? 2 : 1;
        } else if (!XRuns()) {
            return -1;
        } else if (const int s = stall.Check(MOV_GetXPosition(), 50, 50)) {
            Sleep(1);
            MOV_StopAll(0);
            if (s == -1) return MOV_GetCrashStopState() ? -5 : -2;
            return -3;
        } else if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        } else {
            Sleep(1);
        }
    }
    MOV_StopAll(atLimit == 1 ? 1 : 0);
    MOV_EnableZeroLmtNegaMov(0, 0);

    if (roll) {
        MoveCarriage(0, 0, TruncInt(p.xDpi * 1.8), 0);
        const ULONGLONG start = GetTickCount64();
        while (XRuns() && GetTickCount64() - start < 20000) {
            if (cancel.Requested()) {
                MOV_StopAll(0);
                return 0;
            }
            Sleep(kPollMs);
        }
        Sleep(500);
        if (MOV_GetXZeroSignal()) return -19;
        if (std::abs(MOV_GetXPosition() - kZeroReset) > p.xDpi * 2.2) return -18;
        const INT32 x = MOV_GetXPosition() + p.xOriginOffset + kHomeAfterZero;
        MOV_SetXPosition(x);
        MOV_SetYPosition(MOV_GetYPosition() + kYRebase, MOV_GetZPosition() + kYRebase);
    } else {
        MOV_SetXPosition(kHome + p.xOriginOffset);
    }
    MOV_EnablePosCntResetByZero(0, 0);
    const INT32 x = MOV_GetXPosition();
    if (std::abs(x - kHome) > 1) {
        MoveCarriage(1, 0, kHome - x, 1);
    }
    m_originFound = 1;
    MOV_SetYPosition(kYBase, 0);
    SYS_SetPHBPower(1, 3);
    SYS_EnableUsbCtlMotion(0);
    SYS_SetRunOutFlag(1);
    SetFlashPrint(1);
    SYS_EnableYLimitFun(0);
    return 1;
}

// The variant of one machine model (no machine kind selects it): the carriage homes on its zero
// switch, the media is only fed forward. The board's preset of the axis value does nothing, so the
// carriage is re-based here from its zero-reset value, with the zero switch at home.
int CKeObj::ResetHQXOrigin() {
    const tag_PRINT_PARAM &p = Param();
    const OperatorCancel cancel(*this);
    IMG_SetPrintState(0, 3);
    FlashOff();
    SYS_SetPHBPower(0, 3);
    if (MOV_GetCrashStopState()) return -5;
    MOV_EnableYOutput(1, 1);
    if (!MOV_GetXPosiLmt()) MoveCarriage(0, 0, 4000, 0);
    MOV_SetYPosition(kYBase, 0);
    const ULONGLONG leaveStart = GetTickCount64();
    while (XRuns() && GetTickCount64() - leaveStart < 50000) {
        if (MOV_GetXPosiLmt()) MOV_StopXMove(1);
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        Sleep(kPollMs);
    }
    if (MOV_GetXPosiLmt() && MOV_GetXNegaLmt()) return -4;

    // Search the carriage's zero switch while the media feeds forward.
    MOV_SetXPosition(kHalfHome);
    SYS_EnableYLimitFun(0);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_EnablePosCntResetByZero(1, 0);
    Sleep(200);
    const double sync = SyncLimit();
    SetYSyncMaxoff();
    const INT32 x0 = MOV_GetXPosition();
    Stall xStall(x0, true);
    CarriageOverrun overrun(*this, x0);
    Stall yStall(MOV_GetYPosition(), true), zStall(MOV_GetZPosition(), true);
    MoveCarriage(1, 0, p.xTravel + 1000, 0);
    MOV_MoveY(0, 0, TruncInt(p.yDpi * 48 * 5), 0, 1);
    bool xFound = false, yDone = false;
    const ULONGLONG searchStart = GetTickCount64();
    while (!(xFound && yDone)) {
        if (!xFound) {
            if (const int r = CarriageSearchPoll(overrun, xStall, xFound, false)) return r;
        }
        if (!yDone) {
            if (!YRuns()) {
                yDone = true;
            } else if (std::abs(MOV_QuerySyncOffset()) > 2 * sync) {
                MOV_StopYMove(1);
                return -15;
            } else {
                const int ys = yStall.Check(MOV_GetYPosition(), 50, 200);
                const int zs = zStall.Check(MOV_GetZPosition(), 50, 200);
                if (ys || zs) {
                    MOV_StopYMove(1);
                    if (ys) return ys == -1 ? -7 : -8;
                    return zs == -1 ? -16 : -17;
                }
            }
        }
        if (!XRuns() && !YRuns() && !xFound) break;
        if (GetTickCount64() - searchStart >= 3000000) {
            MOV_StopAll(1);
            MOV_SetXPosition(kHalfHome);
            MOV_SetYPosition(kYSearchPreset, 0);
            return -9;
        }
        if (cancel.Requested()) return 0;
        Sleep(kPollMs);
    }
    if (!(xFound && yDone)) return -9;

    // Off the switch, re-based with the zero switch at home, then home.
    MOV_SetMaxSyncOffset(TruncInt(sync));
    MoveCarriage(0, 0, TruncInt(p.xDpi) * 5, 0);
    if (!WaitCarriage(60000, cancel)) return 0;
    Sleep(500);
    MOV_EnablePosCntResetByZero(0, 0);
    const INT32 x = MOV_GetXPosition() + kHomeAfterZero;
    MOV_SetXPosition(x);
    if (std::llabs(INT64{kHome} - x) > p.xDpi * 8) return -18;
    MoveCarriage(1, 1, kHome - x, 0);
    if (MOV_QuerySyncError()) return -12;
    m_originFound = 1;
    SYS_SetPHBPower(1, 3);
    return 1;
}

int CKeObj::CheckHomePosition(int carriage, int media) {
    const tag_PRINT_PARAM &p = Param();
    if ((HasOption(ktx::kOptCappingStation) && !CheckCapingHeightIsSecurity(0)) || m_capped)
        return 0;
    if (Flatbed()) {
        if (!CheckCapingHeightIsSecurity(0) && !CMH_CarVHMovDest(nullptr, 0, 1)) return 0;
        SYS_EnableYLimitFun(1);
        const INT32 media0 = MediaPosition();
        if (media && media0 > p.yDpi * 48 / 20) {
            MOV_MoveY(1, 2, media0, 0, 1);
        } else {
            media = 0;
        }
        const INT32 x = MOV_GetXPosition();
        if (carriage && std::abs(x - kHome) > p.xDpi / 10) {
            FlashOff();
            MoveCarriage(0, 1, x - kHome, 0);
        } else {
            carriage = 0;
        }
        const ULONGLONG start = GetTickCount64();
        while ((XRuns() || YRuns()) && GetTickCount64() - start < kStandStillLimitMs) {
            if (media && (Twice(MOV_GetYZeroSignal) ||
                          (MOV_GetYPosition() < kYBase && MOV_GetYPosition() < kYBase))) {
                MOV_StopYMove(1);
                media = 0;
            }
            if (carriage && (MOV_GetXZeroSignal() || MOV_GetXPosition() > kHome)) {
                MOV_StopXMove(1);
                carriage = 0;
            }
            Sleep(kPollMs);
        }
        if (carriage) {
            Sleep(300);
            if (!CheckCarriagePosition(kHome, TruncInt(p.xDpi / 10))) return -1;
            if (media && !BackYZeroPos()) return -1;
        }
    } else if (carriage) {
        CheckCarriagePosition(kHome, 0);
    }
    if (p.flashFrequency > 0)
        IMG_SetFlashPrint(p.flashFrequency, p.flashBurstTime2 / 1000.0f,
                          p.flashBurstTime1 / 1000.0f, 3);
    return 1;
}

int CKeObj::QueryIsSysInited() {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    if (SYS_DevIsLoaded() != vodrak::kDeviceLoaded || !SYS_QueryInitedResult()) return 0;
    if (std::abs(MOV_GetXPosition() - kHome) >= 100) return 0;
    MOV_SetOrientParam(0);
    UpdateMovConfig();
    if (p.mainFpgaVersion < 0x20190101u)
        SYS_SetPHType(p.headType, 2, static_cast<INT>(GetAppCtlflag()));
    else
        SYS_SetHwConfig(p.mainCardType, p.cardType, p.driverType, p.headType,
                        static_cast<INT>(GetAppCtlflag()), static_cast<INT>(p.axisFlags));
    info.mainFpgaVersion = SYS_GetMainFpgaVerion();
    SYS_GetMovCrdFpgaVerion(reinterpret_cast<INT *>(info.moveCardFpgaVersion));
    if (!SYS_EnableFilberCom(1)) return 0;
    if (m_channelsPerCard <= 0) return 0;
    CalCVPDMask();
    const UINT32 banks = ktx::Device().bankMask;
    for (int card = 0; card < 2; ++card)
        if ((banks >> card & 1) && !IMG_SetValidDataMask(m_validDataMask[card], card)) return 0;
    for (int card = 0; card < 4; ++card) {
        m_colDataLen[card] = m_channelsUsed[card] * p.channelColumnBits / 32;
        if (banks >> card & 1) IMG_SetColDataLen(m_colDataLen[card], card);
    }
    ktx::McuObj().McuReadStatusWords(info.headBoardStatus, -1);
    m_deviceInitialised = 1;
    return 1;
}
