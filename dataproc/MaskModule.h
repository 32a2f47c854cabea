// The optional outside mask module "Morvane.dll": when it is there with all four entry points, it
// may plan a job's pass geometry, give pass line offsets and mask source lines; otherwise the
// processor's own pass offsets and masks apply.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace tarnix {

// (usable nozzles, Y ratio, feather mode, Y pass count, bytes per row, bits per pixel, colour
// count, spot colour count, flag word, feather lines in and out) -> flags; bit 0: the module plans
// the pass geometry; bit 1: the module masks the source lines of the job's windows itself
// (QZ_SrcDataLineMask, in place of the processor's pass mask).
typedef int (*QZ_InitTaskMaskProc)(int, int, int, int, int, int, int, int, int, int *);
// (pass, second value) -> line offset, or negative for the processor's own.
typedef int (*QZ_GetPassImgLineOffProc)(unsigned int, int);
// (line, bytes, pass, colour) -> non-zero when the line was masked.
typedef int (*QZ_SrcDataLineMaskProc)(unsigned char *, int, unsigned int, int);
typedef int (*QZ_ReleaseMaskProc)();

inline constexpr int kModulePlansGeometry = 1;
inline constexpr int kModuleMasksLines = 2;

class MaskModule {
public:
    MaskModule() = default;
    ~MaskModule(); // unloads
    MaskModule(const MaskModule &) = delete;
    MaskModule &operator=(const MaskModule &) = delete;

    // Loads folder + "\Morvane.dll"; true when all four entry points resolved. A module that
    // lacks one is unloaded again. Nothing happens while a module is loaded.
    bool Load(const std::string &folder);
    void Free();
    bool Loaded() const { return m_module != nullptr; }

    QZ_InitTaskMaskProc InitTaskMask = nullptr;
    QZ_GetPassImgLineOffProc GetPassImgLineOff = nullptr;
    QZ_SrcDataLineMaskProc SrcDataLineMask = nullptr;
    QZ_ReleaseMaskProc ReleaseMask = nullptr;

private:
    HMODULE m_module = nullptr;
};

} // namespace tarnix
