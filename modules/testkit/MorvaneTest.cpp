// A stand-in for the outside mask module "Morvane.dll": it leaves the pass geometry to the
// processor and masks the source lines of two windows over a line itself: the even windows (by
// pass / Y pass count) keep the even bytes, the odd ones the odd bytes. Tests place it as
// "Morvane.so" in a folder of their own.
#include "platform/WinTypes.h"

#include <atomic>

namespace {
std::atomic<int> g_passes{1};    // Y pass count of the job
std::atomic<int> g_masked{0};    // lines masked since the job's set-up
std::atomic<int> g_released{0};
} // namespace

ZIRA_C_API int QZ_InitTaskMask(int, int, int, int passes, int, int, int, int, int,
                               int *featherLines) {
    g_passes = passes > 0 ? passes : 1;
    g_masked = 0;
    (void)featherLines;
    return 2; // masks the lines

}

ZIRA_C_API int QZ_GetPassImgLineOff(unsigned int, int) {
    return -1; // the processor's own order
}

ZIRA_C_API int QZ_SrcDataLineMask(unsigned char *line, int bytes, unsigned int pass, int) {
    if (!line || bytes <= 0) return 0;
    const int keep = int((pass / unsigned(g_passes.load())) % 2);
    for (int i = 0; i < bytes; ++i)
        if (i % 2 != keep) line[i] = 0;
    ++g_masked;
    return 1;
}

ZIRA_C_API int QZ_ReleaseMask() {
    ++g_released;
    return 1;
}

// For the tests: lines masked since the last set-up, and the releases so far.
ZIRA_C_API int MorvaneTestMaskedLines() {
    return g_masked;
}
ZIRA_C_API int MorvaneTestReleases() {
    return g_released;
}
