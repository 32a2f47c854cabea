/*
 * Runs a device operation only while the application grants its device-action guard, and builds
 * operations from a code, a wait text and a distance.
 */
#include "app/setup/GuardedOperation.h"

#include "app/core/DeviceOperations.h"

namespace zira {

BOOL RunGuardedOperation(DeviceOperations &device, const DeviceOperation &operation,
                         DeviceOperationResult *out) {
    // The guard lives until return, so the operation runs while it is held. A guard that tests
    // false means refused, and nothing runs.
    DeviceActionGuard guard = device.GuardDeviceAction();
    if (!guard) return FALSE;
    const DeviceOperationResult r = device.RunDeviceOperation(operation);
    if (out) *out = r;
    return TRUE;
}

DeviceOperation MakeOperation(INT32 code, UINT textId, FLOAT moveDistance) {
    DeviceOperation op;
    op.code = code;
    op.textId = textId;
    op.moveDistance = moveDistance;
    return op;
}

} // namespace zira
