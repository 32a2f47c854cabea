// The binding of the optional outside motion module "Quorvik.dll", which can take over axes.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Module.h"

#include "platform/Module.h"

namespace ombel {

namespace {

using ExtGuard = std::lock_guard<std::recursive_mutex>;

void ClearBinding(ExtMotion &e) {
    e.loaded = false;
    e.mask = 0;
    e.init = nullptr;
    e.isRunning = nullptr;
    e.initAxis = nullptr;
    e.run = nullptr;
    e.stop = nullptr;
    e.syncError = nullptr;
    e.resetOrigin = nullptr;
    e.position = nullptr;
    e.close = nullptr;
}

template <class T> void Resolve(HMODULE module, const char *name, T *entry) {
    *entry = reinterpret_cast<T>(GetProcAddress(module, name));
}

} // namespace

DWORD ExtAxes() {
    ExtMotion &e = Mod().motion.ext;
    ExtGuard guard(e.lock);
    return e.loaded ? e.mask : 0;
}

void UnloadExtMotion() {
    ExtMotion &e = Mod().motion.ext;
    ExtGuard guard(e.lock);
    if (e.module) {
        if (e.close) e.close();
        FreeLibrary(e.module);
    }
    e.module = nullptr;
    ClearBinding(e);
}

} // namespace ombel

using namespace ombel;

INT MOV_LoadExtModule() {
    ExtMotion &e = Mod().motion.ext;
    ExtGuard guard(e.lock);
    HMODULE module = LoadLibrary("Quorvik.dll");
    // A new binding replaces the last one; the module loaded before is let go.
    UnloadExtMotion();
    if (!module) return 0;
    e.module = module;
    Resolve(module, "ExtMOV_Init", &e.init);
    Resolve(module, "ExtMOV_AxisIsRuning", &e.isRunning);
    Resolve(module, "ExtMOV_InitAxis", &e.initAxis);
    Resolve(module, "ExtMOV_Run", &e.run);
    Resolve(module, "ExtMOV_StopAxisRun", &e.stop);
    Resolve(module, "ExtMOV_QueryDYSyncError", &e.syncError);
    Resolve(module, "ExtMOV_ResetOrigin", &e.resetOrigin);
    Resolve(module, "ExtMOV_GetEncPosition", &e.position);
    Resolve(module, "ExtMOV_Close", &e.close);
    if (!e.init || !e.isRunning || !e.initAxis || !e.run || !e.stop || !e.syncError ||
        !e.resetOrigin || !e.position) {
        ExtMOV_CloseProc close = e.close;
        ClearBinding(e); // stays loaded, unbound, until unload
        e.close = close;
        return 0;
    }
    e.mask = static_cast<DWORD>(e.init());
    e.loaded = e.mask != 0;
    return static_cast<INT>(e.mask);
}

INT MOV_HWReset(UINT a, UINT b, UINT c) {
    ExtMotion &e = Mod().motion.ext;
    ExtGuard guard(e.lock);
    if (!e.loaded) return 0;
    return (e.resetOrigin(a, b, c) & 0xFF) ? 1 : 0;
}
