#include "app/setup/GuardedOperation.h"

#include "app/core/ZIRAApp.h"

namespace zira {

BOOL RunGuardedOperation(CZIRAApp &app, const DeviceOperation &operation,
                         DeviceOperationResult *out) {
    DeviceActionGuard guard = app.GuardDeviceAction();
    if (!guard) return FALSE;
    const DeviceOperationResult r = app.RunDeviceOperation(operation);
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
