// Motion diagnostics of the maintenance pages: the Y encoder test, the travel measurement, the
// encoder-to-move ratios, the Y resolution estimate and the X movement test, which runs back and
// forth on a thread of its own and traces each return in "D:\XENC.txt".
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/Units.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "records/Figures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace ktx::detail;

namespace {

constexpr INT32 kYTestBase = 0x80000;
constexpr DWORD kYTestLimitMs = 10000;
constexpr int kStandPolls = 20;   // polls of a media encoder that does not count forward
constexpr int kSecondPolls = 30;  // the same for the second media encoder
constexpr int kTravelMm = 10000;  // the travel measurement's move: further than any machine

// Half a nozzle row in media units: the diagnostic media moves.
INT32 HalfRow() { return Param().nozzlesPerRow * 48 / 2; }

INT32 Rounded(double value) { return static_cast<INT32>(value + 0.45); }

void RaiseDetector(CKeObj &ke) {
    if (HeadHeightUnit()) ke.CMH_SetDetectorPos(0);
}

// Follows an axis' run to its positive limit switch: polls until the switch or until the axis
// stopped, then stops it; false (and stopped at once) on a set abort flag.
bool RunToLimit(DWORD (*atLimit)(), const std::function<bool()> &running, INT (*stop)(INT),
                const int *abort) {
    Sleep(100);
    bool aborted = false;
    PollUntil(1, kForever, [&] {
        if (atLimit()) return true;
        aborted = Aborted(abort);
        return aborted || !running();
    });
    stop(aborted ? 0 : 1);
    return !aborted;
}

void AppendTrace(INT32 before, INT32 after) {
    const std::string path = plat::ResolvePath("D:\\XENC.txt");
    FILE *f = std::fopen(path.c_str(), "ab");
    if (!f) return;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    std::fprintf(f, "%02d:%02d:%02d  /tPOS1:%d/t  POS2:%d\r\n", t.wHour, t.wMinute, t.wSecond,
                 before, after);
    std::fclose(f);
}

// The X movement test: strokes of the test distance away from home and back, each after the
// carriage came to rest, until the stop request is set or the travel leaves no room.
DWORD WINAPI MovTestThread(LPVOID) {
    const tag_PRINT_PARAM &p = Param();
    std::atomic<INT32> &stop = ktx::Device().xTestStop;
    INT32 distance = p.xTestDistance;
    const INT32 room = p.xTravel - (kHome - MOV_GetXPosition());
    if (distance > room) distance = room;
    if (distance <= 0) return 0;
    INT32 before = 0;
    for (int direction = 0;; direction ^= 1) {
        MOV_WaitUntilXStop();
        Sleep(1200);
        if (stop.load()) break;
        const INT32 at = MOV_GetXPosition();
        if (direction == 0) {
            if (kHome - at + INT64{distance} > p.xTravel) break;
            before = at;
        } else if (kHome - at < distance) {
            break;
        }
        MOV_MoveX(direction, 1, distance, 1);
        if (direction == 1) AppendTrace(before, MOV_GetXPosition());
        if (stop.load()) break;
    }
    return 0;
}

} // namespace

namespace ktx {

void MovTestThread::Start(DWORD(WINAPI *routine)(LPVOID), void *parameter) {
    Stop();
    m_thread = CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
}

void MovTestThread::Stop() {
    if (!m_thread) return;
    Device().xTestStop = 1;
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
}

} // namespace ktx

int CKeObj::CheckYEncDev() {
    MOV_SetYPosition(kYTestBase, 0);
    MOV_MoveY(0, 1, HalfRow(), 0, 1);
    Sleep(10);
    const ULONGLONG start = GetTickCount64();
    int result = 0, stand = 0, backwards = 0, secondStand = 0, secondBack = 0;
    INT direction = 0, remaining = 0;
    while (result == 0 && MOV_YIsMoving(&direction, &remaining)) {
        const INT32 y = MOV_GetYPosition();
        bool slept = false;
        if (y == kYTestBase) {
            if (++stand > kStandPolls) result = -1;
            Sleep(1);
            slept = true;
        } else if (y > kYTestBase - 1) {
            stand = 0;
        } else if (++backwards > kStandPolls) {
            result = -2;
        }
        // The second media motor's encoder, where the media has two.
        if (result == 0 && !SingleYDrive()) {
            const INT32 second = MOV_GetZPosition() - kYTestBase;
            if (second == 0) {
                if (++secondStand > kSecondPolls) result = -3;
                if (!slept) Sleep(1);
                slept = true;
            } else if (second > 0) {
                secondStand = 0;
            } else if (++secondBack > kSecondPolls) {
                result = -4;
            }
        }
        if (result == 0 && GetTickCount64() - start > kYTestLimitMs) result = -5;
        if (!slept) Sleep(1);
    }
    MOV_StopYMove(1);
    m_yRecountLock.Lock();
    const INT32 y = MOV_GetYPosition();
    tag_Printer_Info &info = Info();
    info.yRecountLastEncoder = y;
    info.yRecountTotal = y - kYTestBase;
    info.yRecountStarted = 1;
    m_yRecountLock.Unlock();
    if (result == 0 && y <= kYTestBase) result = -1;
    return result;
}

float CKeObj::CalMovMaxRange(unsigned axis, int *abort) {
    if (!m_originFound) return 0.0f;
    const tag_PRINT_PARAM &p = Param();
    if (axis == 0) {
        MoveCarriage(0, 0, Rounded(p.xDpi * kTravelMm / ktx::kMmPerInch), 0);
        auto running = [] {
            INT direction = 0;
            return MOV_XIsMoving(&direction) != 0;
        };
        if (!RunToLimit(MOV_GetXPosiLmt, running, MOV_StopXMove, abort)) return 0.0f;
        return static_cast<float>(ktx::DotsToMm(kHome - MOV_GetXPosition(), p.xDpi));
    }
    if (axis == 1 && Flatbed()) {
        MOV_MoveY(0, 0, Rounded(p.yDpi * kTravelMm / ktx::kMmPerInch) * 48, 0, 1);
        auto running = [] {
            INT direction = 0, remaining = 0;
            return MOV_YIsMoving(&direction, &remaining) != 0;
        };
        if (!RunToLimit(MOV_GetYPosiLmt, running, MOV_StopYMove, abort)) return 0.0f;
        return ktx::DotsToMmTenths(MediaPosition() / 48, p.yDpi);
    }
    return 0.0f;
}

int CKeObj::CalculateXMoveModules(float *ratio) {
    const tag_PRINT_PARAM &p = Param();
    const INT32 start = MOV_GetXPosition();
    RaiseDetector(*this);
    if (HasOption(ktx::kOptCappingStation) && !CheckCapingHeightIsSecurity(0)) return 0;
    const INT32 distance = ktx::HeldInt(p.xDpi * 4.0);
    if (distance <= 0) return 0;
    MoveCarriage(0, 1, distance, 1);
    Sleep(2000);
    const INT32 at = MOV_GetXPosition();
    if (at >= start) return 0;
    *ratio = static_cast<float>(static_cast<double>(start - at) / distance);
    MoveCarriage(1, 1, distance, 1);
    CheckCarriagePosition(start, 0);
    return 1;
}

int CKeObj::CalculateYMoveModules(float *ratio) {
    *ratio = 1.0f;
    double scale = 0;
    if (!YScale(&scale) || scale < 0) return 0;
    RaiseDetector(*this);
    const INT32 n = HalfRow();
    if (n <= 0) return 0;
    const INT option = SingleYDrive() ? 0 : 1;
    const INT32 before = MOV_GetYPosition();
    MOV_MoveY(0, 1, n, 1, option);
    Sleep(1000);
    if (!MOV_WaitUntilYStop()) return 0;
    Sleep(500);
    const INT32 after = MOV_GetYPosition();
    if (after == before) return 0;
    *ratio = static_cast<float>(std::fabs(static_cast<double>(after) - before) / scale / n);
    if (RollMachine()) MOV_MoveY(1, 1, n, 1, option);
    return 1;
}

int CKeObj::CalYResExpiation() {
    double scale = 0;
    const INT32 n = HalfRow();
    if (!YScale(&scale) || n <= 0) return 0;
    const INT32 expected = TruncInt(n * scale);
    INT64 sum = 0;
    int completed = 0;
    for (INT level = 1; level <= 3; ++level) {
        const INT32 before = MOV_GetYPosition();
        MOV_MoveY(0, level, n, 0, 1);
        Sleep(1000);
        if (!MOV_WaitUntilYStop()) continue;
        Sleep(1500);
        sum += INT64{MOV_GetYPosition()} - before - expected;
        ++completed;
    }
    if (completed == 0) return 0;
    MOV_MoveY(1, 1, n * completed, 1, 1);
    return TruncInt(expected + static_cast<double>(sum / completed));
}

void CKeObj::StartMovTst() {
    // Joining the running test (not a pause) makes sure two tests never drive the carriage.
    m_movTest.Stop();
    EndSpecialAxisJog();
    // Cleared here, not on the new thread, so that a stop given right after the start is seen.
    ktx::Device().xTestStop = 0;
    m_movTest.Start(MovTestThread, nullptr);
}
