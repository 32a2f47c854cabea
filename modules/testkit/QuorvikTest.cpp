#include "modules/testkit/QuorvikTest.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

QuorvikTestState g_state;

void Log(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char *format, ...) {
    const size_t used = std::strlen(g_state.log);
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_state.log + used, sizeof(g_state.log) - used, format, args);
    va_end(args);
}

} // namespace

ZIRA_C_API QuorvikTestState *QuorvikTest_State() {
    return &g_state;
}

ZIRA_C_API INT ExtMOV_Init() {
    Log("Init\n");
    return g_state.axes;
}

ZIRA_C_API INT ExtMOV_AxisIsRuning(INT axis) {
    Log("AxisIsRuning %d\n", axis);
    return g_state.running;
}

ZIRA_C_API INT ExtMOV_InitAxis(INT axis, INT factor) {
    Log("InitAxis %d %d\n", axis, factor);
    return 1;
}

ZIRA_C_API INT ExtMOV_Run(INT axis, INT direction, INT speed, INT pulses, INT options) {
    Log("Run %d %d %d %d %d\n", axis, direction, speed, pulses, options);
    return g_state.result;
}

ZIRA_C_API INT ExtMOV_StopAxisRun(INT immediate, INT mask, INT a, INT b) {
    Log("StopAxisRun %d %d %d %d\n", immediate, mask, a, b);
    return g_state.result;
}

ZIRA_C_API INT ExtMOV_QueryDYSyncError(INT a, INT b, INT c, INT d) {
    Log("QueryDYSyncError %d %d %d %d\n", a, b, c, d);
    return g_state.result;
}

ZIRA_C_API INT ExtMOV_ResetOrigin(UINT a, UINT b, UINT c) {
    Log("ResetOrigin %u %u %u\n", a, b, c);
    return g_state.result;
}

ZIRA_C_API INT ExtMOV_GetEncPosition(INT axis, INT a, INT b, INT c) {
    Log("GetEncPosition %d %d %d %d\n", axis, a, b, c);
    return g_state.position;
}

ZIRA_C_API void ExtMOV_Close() {
    Log("Close\n");
    ++g_state.closed;
}
