// Motion state of Ombel: the axes' set-up, the run enable, the outside motion module's binding,
// and the carriage vertical motor (axis 3) driven through the carriage card.
#pragma once

#include "platform/WinTypes.h"
#include "device/ombel/QuorvikApi.h"

#include <array>
#include <atomic>
#include <mutex>

namespace ombel {

constexpr int kMotionAxes = 4;
constexpr unsigned kCarriageAxis = 3;

// Axis flags word of MOV_InitAxis.
constexpr DWORD kAxisFactorMask = 0xFFFF;
constexpr DWORD kAxisInvert = 0x10000;
constexpr DWORD kAxisSwapLimits = 0x20000;
constexpr DWORD kAxisDirectionOption = 0x40000;
constexpr DWORD kAxisSwitchOption1 = 0x80000;
constexpr DWORD kAxisSwitchOption2 = 0x100000;
constexpr DWORD kAxisSwitchInverted = 0x200000;
constexpr DWORD kAxisRunMode = 0x400000;
constexpr DWORD kAxisSwitchOption3 = 0x800000;
constexpr DWORD kAxisOlderOption = 0x1000000;
constexpr DWORD kAxisOptionInsteadOfInvert = 0x4000000;

// Configuration flags read by the motion code.
constexpr DWORD kCfgSecondMotionBlock = 0x400000;

// The outside motion module's binding (under its own lock).
struct ExtMotion {
    std::recursive_mutex lock;
    HMODULE module = nullptr;
    bool loaded = false; // bound and driving at least one axis
    DWORD mask = 0;      // the axes it took over
    ExtMOV_InitProc init = nullptr;
    ExtMOV_AxisIsRuningProc isRunning = nullptr;
    ExtMOV_InitAxisProc initAxis = nullptr;
    ExtMOV_RunProc run = nullptr;
    ExtMOV_StopAxisRunProc stop = nullptr;
    ExtMOV_QueryDYSyncErrorProc syncError = nullptr;
    ExtMOV_ResetOriginProc resetOrigin = nullptr;
    ExtMOV_GetEncPositionProc position = nullptr;
    ExtMOV_CloseProc close = nullptr;
    std::atomic<DWORD> calls{0}; // reported as the remaining count of a running taken-over axis
};

struct Motion {
    std::array<std::atomic<DWORD>, kMotionAxes> flags{};  // MOV_InitAxis
    std::array<std::atomic<LONG>, kMotionAxes> offsets{}; // MOV_SetAxisEncodeVal
    std::atomic<int> runEnabled{1};
    std::atomic<bool> limit1{false}; // axis 1's limit function
    // Axis 3, the carriage vertical motor.
    std::atomic<int> lastDirection3{0};
    std::atomic<bool> limit3{false};
    std::atomic<bool> zeroReset3{false};
    std::atomic<bool> zeroLimitNeg3{false};
    std::atomic<bool> newerSet3{false};
    ExtMotion ext;
};

// The speed factor of an axis flags word (0 counts as 1).
inline DWORD Factor(DWORD flags) {
    const DWORD f = flags & kAxisFactorMask;
    return f ? f : 1;
}

// The carriage vertical motor (axis 3) through the carriage card; results as the MOV_ exports.
INT CarriageInit(DWORD flags);
INT CarriageRun(bool direction, DWORD speed, DWORD pulses);
INT CarriageRunning(INT *lastDirection, UINT *remaining);
INT CarriagePosition();
INT CarriageSetPosition(INT position);
DWORD CarriageSwitches();
INT CarriageStop(bool immediate);
INT CarriageZeroReset(bool on);
INT CarriageLimit(bool on);
INT CarriageZeroLimitNeg(bool on);

// The axes the outside motion module drives (0 when it is not loaded).
DWORD ExtAxes();
// Calls the module's close entry and frees it; at library unload.
void UnloadExtMotion();

} // namespace ombel
