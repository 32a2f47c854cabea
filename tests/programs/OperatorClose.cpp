/*
 * Closes a program through its windows on the screen. Its largest window gets a close, then each
 * other focused window is answered with Return, and once answers leave the main window alone the
 * close is sent again. This repeats every 50 ms until ended() holds or the limit passes.
 * ShownWindows formats the windows for a failure message.
 */
#include "tests/programs/OperatorClose.h"

#include "tests/programs/ProgramRun.h"
#include "testsupport/ui/ScreenClient.h"

#include <X11/keysym.h>

#include <algorithm>

namespace programtest {

bool CloseAsOperator(const plat::ui::test::ScreenClient &screen, pid_t pid,
                     const std::function<bool()> &ended, std::chrono::milliseconds limit,
                     std::string *answered) {
    const auto windows = screen.WindowsOf(pid);
    if (windows.empty()) return false;
    // The largest area is taken as the main window; max_element keeps the first of equal sizes.
    const unsigned long main =
        std::max_element(windows.begin(), windows.end(), [](auto &a, auto &b) {
            return a.width * a.height < b.width * b.height;
        })->id;
    screen.Close(main);
    unsigned long last = 0;
    // A window was answered since the last close.
    bool wasAnswered = false;
    return WaitUntil(
        [&] {
            if (ended()) return true;
            const auto now = screen.WindowsOf(pid);
            for (const auto &w : now)
                if (w.id != main && w.id != last && screen.FocusedWindow() == w.id) {
                    screen.TypeKey(XK_Return);
                    last = w.id;
                    wasAnswered = true;
                    if (answered) *answered += w.title + "\n";
                }
            // A program that refused the close is asked again only after an answer and with its
            // main window alone.
            if (wasAnswered && now.size() == 1 && now[0].id == main) {
                screen.Close(main);
                wasAnswered = false;
                if (answered) *answered += "(closed again)\n";
            }
            return false;
        },
        limit, std::chrono::milliseconds(50));
}

std::string ShownWindows(const plat::ui::test::ScreenClient &screen, pid_t pid) {
    std::string shown = "windows:";
    for (const auto &w : screen.WindowsOf(pid))
        shown += " \"" + w.title + "\" " + std::to_string(w.width) + "x" + std::to_string(w.height);
    return shown;
}

} // namespace programtest
