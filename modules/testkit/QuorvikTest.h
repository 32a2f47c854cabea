// The test stand-in of the outside motion module "Quorvik.dll": what it answers is set by the test
// through its state, and every entry point called is logged there. It takes no axis until a test
// sets `axes`.
#pragma once

#include "platform/WinTypes.h"

struct QuorvikTestState {
    INT axes = 0;        // ExtMOV_Init's answer: the axes it takes over
    INT running = 0;     // ExtMOV_AxisIsRuning's answer
    INT result = 1;      // the answer of Run, StopAxisRun, QueryDYSyncError and ResetOrigin
    INT position = 0;    // ExtMOV_GetEncPosition's answer
    INT closed = 0;      // calls of ExtMOV_Close
    char log[4096] = {}; // one line per call: the entry point's name and its arguments
};

typedef QuorvikTestState *(*QuorvikTestStateProc)();
