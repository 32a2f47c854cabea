#include "platform/WindowPost.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<WindowPoster> g_poster{nullptr};

} // namespace

void SetWindowPoster(WindowPoster poster) {
    g_poster = poster;
}

BOOL PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowPoster poster = g_poster;
    return poster ? poster(window, message, wParam, lParam) : FALSE;
}

} // namespace plat
