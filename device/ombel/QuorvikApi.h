// Entry points of the optional outside motion module "Quorvik.dll" (Quorvik.so), resolved by name
// with C linkage. The module can take over motion axes from the board; Ombel then routes those
// axes' calls to it.
#pragma once

#include "platform/WinTypes.h"

// The mask of axes the module drives (bit n for axis n); 0 when it takes none.
typedef INT (*ExtMOV_InitProc)();
// Non-zero while the axis runs.
typedef INT (*ExtMOV_AxisIsRuningProc)(INT axis);
// Sets an axis up with its speed factor x 2000.
typedef INT (*ExtMOV_InitAxisProc)(INT axis, INT factor);
// Starts a move; the low byte is non-zero on success.
typedef INT (*ExtMOV_RunProc)(INT axis, INT direction, INT speed, INT pulses, INT options);
// Stops the axes of the mask, at once when `immediate` is 1; a and b are passed through.
typedef INT (*ExtMOV_StopAxisRunProc)(INT immediate, INT mask, INT a, INT b);
// The low byte is non-zero when the two media motors are out of step.
typedef INT (*ExtMOV_QueryDYSyncErrorProc)(INT a, INT b, INT c, INT d);
// Sends the module's axes to their origin; the low byte is non-zero on success.
typedef INT (*ExtMOV_ResetOriginProc)(UINT a, UINT b, UINT c);
// The axis position.
typedef INT (*ExtMOV_GetEncPositionProc)(INT axis, INT a, INT b, INT c);
typedef void (*ExtMOV_CloseProc)();
