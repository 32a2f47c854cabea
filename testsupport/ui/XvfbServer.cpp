/*
 * Starts Xvfb as a child process and reads the display number it writes to a pipe passed as
 * descriptor 3. UseForDisplay records DISPLAY and related variables before changing them. The
 * destructor first restores those variables, then terminates and reaps the server. The free
 * functions queue synthetic SDL mouse and key events for a window.
 */
#include "testsupport/ui/XvfbServer.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace plat::ui::test {

XvfbServer::XvfbServer(std::chrono::milliseconds limit) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's write end becomes descriptor 3 in the child, matching -displayfd 3.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // -noreset: a server resets when its last client leaves, and a client that connects while
    // it resets is refused; a test often opens the screen again right after a window closed.
    const char *args[] = {"Xvfb",        "-displayfd", "3",   "-screen",  "0",
                          "1024x768x24", "-nolisten",  "tcp", "-noreset", nullptr};
    const bool spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr,
                                      const_cast<char *const *>(args), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so a server that exits without writing gives end-of-file
    // instead of a wait to the deadline.
    close(fds[1]);
    if (!spawned) {
        // A zero pid makes the destructor skip kill and waitpid; m_display stays empty.
        m_pid = 0;
        close(fds[0]);
        return;
    }
    // The server writes its display number once it accepts connections.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string number;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The timeout is at least 1 ms, because 0 would return at once. A timeout or error leaves
        // m_display empty while the server may still run.
        if (poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) break;
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        // Example: reading '4', '2', then a newline gives ":42".
        if (c == '\n') {
            m_display = ":" + number;
            break;
        }
        number += c;
    }
    close(fds[0]);
}

XvfbServer::~XvfbServer() {
    for (const auto &[name, value] : m_savedEnvironment)
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    // Reaps the child so it does not linger as a zombie.
    waitpid(m_pid, nullptr, 0);
}

void XvfbServer::UseForDisplay() {
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "ZIRA_DISPLAY"}) {
        const char *value = getenv(name);
        // A variable that was unset is saved as nullopt, so the destructor unsets it again.
        m_savedEnvironment.emplace_back(name,
                                        value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("DISPLAY", m_display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("ZIRA_DISPLAY");
    // The bare server has no desktop session; SDL must not go looking for its message bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

bool XvfbServer::Installed() {
    // Zero only when the shell's command -v finds Xvfb on PATH.
    return system("command -v Xvfb >/dev/null 2>&1") == 0;
}

void PushClick(uint32_t sdlWindow, int x, int y) {
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = sdlWindow;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = sdlWindow;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            // Each press and release pair reports a single click.
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
}

void PushClick(uint32_t sdlWindow, HWND top, HWND target, POINT at) {
    RECT outer, inner;
    GetWindowRect(top, &outer);
    GetWindowRect(target, &inner);
    // Example: top at screen (100, 100), target at (130, 160), at (5, 5) gives (35, 65) in the top
    // window's outer coordinates.
    PushClick(sdlWindow, inner.left + at.x - outer.left, inner.top + at.y - outer.top);
}

void PushKey(uint32_t sdlWindow, int32_t sdlKey) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = sdlWindow;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        // Only the key code is set; the scancode and modifiers stay zero from the
        // value-initialised event.
        e.key.keysym.sym = sdlKey;
        SDL_PushEvent(&e);
    }
}

} // namespace plat::ui::test
