// Media measurement: the carriage scans across the media with its sensor, the board latching the
// carriage position at each change of the sensor; the two edges found outward and back are
// averaged into the media's edges and width. On machines that find the media start at the Y zero
// switch, the feed until the media clears the switch.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/Units.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"
#include "records/Figures.h"

using namespace ktx::detail;

namespace {

constexpr int kPairEdges = 2;        // the edge buffers hold one pair
constexpr int kStillPolls = 20;      // polls of a carriage that no longer runs
constexpr int kStalledPolls = 1000;  // polls of a carriage that runs but stays where it is
constexpr DWORD kMediaSearchMs = 30000;

bool XRunning() {
    INT direction = 0;
    return MOV_XIsMoving(&direction) != 0;
}

bool YRunning() {
    INT direction = 0, remaining = 0;
    return MOV_YIsMoving(&direction, &remaining) != 0;
}

bool XLimit() { return MOV_GetXPosiLmt() || MOV_GetXNegaLmt(); }

// The code of a scan that ended before both edges: -1 none found, -2 one.
int Incomplete(int found) { return found == 0 ? -1 : -2; }

// A scan whose carriage runs without moving: a fault of the machine, not of the media, so it is
// told apart from a scan that found no edge.
constexpr int kStalledScan = -3;

} // namespace

int CKeObj::QueryMaterial(int direction, int distance, int *edges, int count, const int *abort) {
    if (count != 1 || !edges) return -1;
    const int wanted = kPairEdges * count;
    DWORD state = SYS_GetSensor();
    MoveCarriage(direction, 0, distance, 0);
    Sleep(200);
    const OperatorCancel cancel(*this);
    int found = 0, still = 0, stalled = 0;
    INT last = MOV_GetXPosition();
    for (;;) {
        const DWORD now = SYS_GetSensor();
        if (now != state) {
            state = now;
            if (found < wanted) edges[found++] = static_cast<int>(SYS_GetSensorPosition());
        }
        if (found == wanted) {
            MOV_StopAll(0);
            return 0;
        }
        if (XRunning()) {
            still = 0;
            // A carriage that runs without moving (stalled) would keep the scan going for
            // ever: it is stopped and the stall reported.
            const INT position = MOV_GetXPosition();
            stalled = position == last ? stalled + 1 : 0;
            last = position;
            if (stalled > kStalledPolls) {
                MOV_StopAll(0);
                return kStalledScan;
            }
        } else if (++still > kStillPolls) {
            return Incomplete(found);
        }
        if (XLimit() && XLimit()) {
            MOV_StopAll(0);
            return Incomplete(found);
        }
        if (cancel.Requested()) return -1;
        if (Aborted(abort)) {
            MOV_StopAll(0);
            return Incomplete(found);
        }
        Sleep(1);
    }
}

int CKeObj::CheckMaterial(int *edges, int count, int distance, const int *abort) {
    int first[kPairEdges] = {}, second[kPairEdges] = {};
    int result = QueryMaterial(0, distance, first, count, abort);
    if (result != 0) return result;
    Sleep(150);
    if (Aborted(abort)) return -1;
    MoveCarriage(0, 0, ktx::HeldInt(Param().xDpi * 2.0), 1);
    Sleep(200);
    result = QueryMaterial(1, kHome - MOV_GetXPosition(), second, count, abort);
    if (result < 0) return result;
    // The way back meets the edges in the other order.
    for (int k = 0; k < kPairEdges * count; ++k)
        edges[k] = static_cast<int>((INT64{first[k]} + second[kPairEdges * count - 1 - k]) / 2);
    return 0;
}

int CKeObj::MeasureMaterial(tag_MATERIAL_INFO *info, int count, int distance, int *abort) {
    const tag_PRINT_PARAM &p = Param();
    if (!info) count = 0; // refused by the scan, after the carriage went home
    MOV_StopAll(0);
    MOV_WaitUntilXStop();
    INT32 d = ktx::HeldInt(p.xDpi * p.wipeXPos / ktx::kMmPerInch + 0.45);
    if (d < 100) d = ktx::HeldInt(p.xDpi * 100 / ktx::kMmPerInch + 0.45);
    // The scan goes over the media: never with the heads down in the capping station.
    if (HasOption(ktx::kOptCappingStation) && !CheckCapingHeightIsSecurity(0)) return -7;
    FlashOff();
    CheckCarriagePosition(FromHome(d), 0);
    int edges[kPairEdges] = {};
    const int result = CheckMaterial(edges, count, distance, abort);
    // Stopped by the operator: the carriage stays where it stopped, no further move.
    if (result < 0 && Aborted(abort)) return result - 1;
    if (result < 0) {
        Sleep(100);
        CheckHomePosition(1, 0);
        return result - 1;
    }
    info->nearEdge = edges[0] - p.mediaEdgeDistance;
    info->farEdge = edges[1] - p.mediaEdgeDistance;
    info->width = info->nearEdge - info->farEdge;
    Sleep(100);
    if (CheckHomePosition(1, 0) == 1) SetFlashPrint(1);
    return 0;
}

int CKeObj::DetectMediaByZero(int *abort) {
    if (!MOV_GetYZeroSignal()) return -1;
    MOV_EnablePosCntResetByZero(0, 1);
    MOV_MoveY(0, 1, Param().ySearchDistance, 0, 0);
    bool found = false;
    int result = 0;
    const bool inTime = PollUntil(0, kMediaSearchMs, [&] {
        if (Aborted(abort)) return true;
        if (!MOV_GetYZeroSignal() && !MOV_GetYZeroSignal()) {
            found = true;
            return true;
        }
        Sleep(10);
        return !YRunning() && !YRunning();
    });
    if (!inTime) result = -2;
    MOV_StopYMove(0);
    MOV_WaitUntilYStop();
    Sleep(300);
    const INT32 encoder = MOV_GetYPosition();
    double scale = 0;
    if (!found || !YScale(&scale) || scale < 0) return result;
    // Media units (1/48 Y dot) since the switch reset the encoder, as Y dots.
    return TruncInt((encoder - kZeroReset) / scale / 48 + 0.45);
}
