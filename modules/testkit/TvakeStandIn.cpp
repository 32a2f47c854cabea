// Stands in for the outside module "TVAKE.dll" that the waveform editor tells of its saves: it
// records every value it is given. A test loads it itself (keeping it loaded across the editor's
// own load and unload) and reads the record through TvakeStandInCalls.
#include "platform/WinTypes.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;
std::vector<int> g_calls;

} // namespace

ZIRA_C_API int NotifyPrtSever(int what) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.push_back(what);
    return 1;
}

// Copies up to max recorded values (oldest first) and returns how many were recorded in all.
ZIRA_C_API int TvakeStandInCalls(int *values, int max) {
    std::lock_guard<std::mutex> lock(g_lock);
    for (int i = 0; i < max && i < static_cast<int>(g_calls.size()); ++i)
        values[i] = g_calls[static_cast<size_t>(i)];
    return static_cast<int>(g_calls.size());
}

// Forgets what was recorded.
ZIRA_C_API void TvakeStandInClear() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.clear();
}
