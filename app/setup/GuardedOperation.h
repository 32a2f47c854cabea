// A long device operation started from a set-up page: through the application (behind the main
// window's wait dialog when there is one), and only while no task prints or starts.
#pragma once

#include "app/core/DeviceOperation.h"

namespace zira {

class DeviceOperations;

// FALSE when refused (a task prints or starts); else the operation ran and *out (when given)
// holds its result.
ZIRA_EXPORT BOOL RunGuardedOperation(DeviceOperations &device, const DeviceOperation &operation,
                                     DeviceOperationResult *out = nullptr);

// An operation of code and wait text, with the distance of operation 5.
ZIRA_EXPORT DeviceOperation MakeOperation(INT32 code, UINT textId, FLOAT moveDistance = 0);

} // namespace zira
