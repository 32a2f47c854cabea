// The long device operations of the machine (head height, media thickness, capping, cleaning,
// travel measurement, ink shove): what each one calls on the device controller, and how one runs
// without its wait dialog. The wait dialog of the main window runs the same calls on its worker.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <memory>

class CKeObj;
class CCriticalSection;
struct tag_MATERIAL_INFO;

namespace zira {

// The media measurement: the carriage scans the media with its sensor. Its result is 0 or the
// measurement's negative code; its caller tells the operator, not the wait dialog.
inline constexpr INT32 kMeasureMediaOperation = 13;

struct DeviceOperation {
    INT32 code = 0;         // 1..13; 0 runs nothing
    UINT textId = 0;        // the wait text
    INT32 detectOption = 0; // 1: 0 passes 1 to the detection
    UINT32 argument = 0;    // 2: 0 passes 1; 9 and 12: head or channel mask
    INT32 targetX = 0;      // 4
    INT32 targetY = 0;      // 4
    FLOAT moveDistance = 0; // 5: mm
    // 13: the record the measurement fills (shared, as a stopped dialog may end before its call)
    // and the travel it scans, in dots.
    std::shared_ptr<tag_MATERIAL_INFO> material;
    INT32 travel = 0;
};

struct DeviceOperationResult {
    INT32 result = 0;
    INT32 stopFlag = 0; // 1 when the operator stopped it
};

// The device controller's call of an operation, with `stop` as its abort word; operations 10 and
// 11 give the travel in tenths of a millimetre. 0 for a code outside 1..13 (and for 13 without its
// record).
ZIRA_EXPORT INT32 CallDeviceOperation(CKeObj &device, const DeviceOperation &operation, int *stop);

// An operation run on the calling thread without a dialog: under the device-operation lock with
// the running flag set, nobody to stop it. A refusal (result 0 of codes 2 to 12) and a failure
// (negative) are told to the operator as the wait dialog tells them.
ZIRA_EXPORT DeviceOperationResult RunDeviceOperationHere(CKeObj &device,
                                                         const DeviceOperation &operation,
                                                         CCriticalSection &deviceLock,
                                                         std::atomic<INT32> &running);

} // namespace zira
