/*
 * Maps each operation code to its device-controller call, and runs one operation on the calling
 * thread with the device lock held. RunDeviceOperationHere checks the code range and sets the
 * running flag around the call under the lock. It reports refusals and errors by message box only
 * after the lock is released. The media measurement returns without any message.
 */
#include "app/core/DeviceOperation.h"

#include "app/core/AppStrings.h"
#include "app/res/TextIds.h"
#include "engine/print/KTX.h"
#include "platform/MessageBox.h"
#include "platform/Sync.h"

namespace zira {

namespace {

// A travel in millimetres as tenths, truncated; one that is no number gives 0.
INT32 Tenths(float mm) {
    const float tenths = mm * 10;
    // The range test is also false for NaN, so a result that is no number becomes 0 instead of an
    // undefined conversion. For example, 123.47 mm gives 1234.
    return tenths > -2e9f && tenths < 2e9f ? static_cast<INT32>(tenths) : 0;
}

} // namespace

INT32 CallDeviceOperation(CKeObj &device, const DeviceOperation &op, int *stop) {
    switch (op.code) {
    case 1:
        return device.CMH_AutoDetected(stop, op.detectOption == 0 ? 1 : 0);
    case 2:
        return device.CMH_CarVHBackZero(stop, op.argument == 0 ? 1 : 0);
    case 3:
        return device.CMH_CarVHMovDest(stop, 0, 1);
    case 4:
        return device.MoveCMVToSpecialPos(op.targetX, op.targetY, 1, stop);
    case 5:
        return device.CMH_CarMoveTo(op.moveDistance, stop);
    case 6:
        return device.DoPrintHeadCaping(1, stop);
    case 7:
        return device.DoPrintHeadCaping(0, stop);
    case 8:
        return device.CMH_CarVHMovDest(stop, 1, 1);
    case 9:
        return device.CleanHead(stop, 0, op.argument);
    case 10:
        // Codes 10 and 11 differ only in the axis argument, 0 or 1, passed to the range
        // measurement.
        return Tenths(device.CalMovMaxRange(0, stop));
    case 11:
        return Tenths(device.CalMovMaxRange(1, stop));
    case 12:
        return device.SetShoveInk(0, op.argument, stop);
    case kMeasureMediaOperation:
        return op.material ? device.MeasureMaterial(op.material.get(), 1, op.travel, stop) : 0;
    default:
        return 0;
    }
}

DeviceOperationResult RunDeviceOperationHere(CKeObj &device, const DeviceOperation &op,
                                             CCriticalSection &deviceLock,
                                             std::atomic<INT32> &running) {
    DeviceOperationResult r;
    // A code out of range returns the zeroed result without taking the lock or touching the flag.
    if (op.code < 1 || op.code > kMeasureMediaOperation) return r;
    deviceLock.Lock();
    running = 1;
    int stop = 0;
    r.result = CallDeviceOperation(device, op, &stop);
    r.stopFlag = stop;
    running = 0;
    // The lock is released before any message box, so a box waiting on the operator does not hold
    // the device lock.
    deviceLock.Unlock();
    if (op.code == kMeasureMediaOperation) return r;
    // Code 1 with result 0 shows nothing. For example, code 9 returning 0 shows the refusal text,
    // while code 1 returning -3 shows "Failed to Detect Thickness.ErrorCode=-3".
    if (r.result == 0 && op.code >= 2) {
        AfxMessageBox(LoadAppString(IDS_OP_REFUSED, text::kOperationRefused), MB_OK);
    } else if (r.result < 0) {
        CString text;
        text.Format(op.code == 1 ? "Failed to Detect Thickness.ErrorCode=%d" : "ErrorCode=%d",
                    r.result);
        AfxMessageBox(text, MB_OK);
    }
    return r;
}

} // namespace zira
