#include "platform/ui/display/detail/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>

namespace plat::ui::display {
namespace {

using Handler = int (*)(::Display *, XErrorEvent *);

std::atomic<Handler> g_previous{nullptr};
std::atomic<unsigned> g_passed{0};

int OnError(::Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        ++g_passed;
        return 0;
    }
    const Handler previous = g_previous.load();
    return previous ? previous(display, error) : 0;
}

} // namespace

void LetWakesToClosedWindowsPass() {
    const Handler previous = XSetErrorHandler(OnError);
    if (previous != OnError) g_previous = previous;
}

unsigned WakesToClosedWindows() {
    return g_passed.load();
}

} // namespace plat::ui::display
