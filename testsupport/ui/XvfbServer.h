// An Xvfb server on a display number it picks itself (-displayfd), for tests that show windows on
// a real screen; the environment points SDL at it while the object lives and is put back after.
#pragma once

#include "platform/ui/WinUser.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace plat::ui::test {

class XvfbServer {
public:
    // Waits at most limit for the server to accept connections.
    explicit XvfbServer(std::chrono::milliseconds limit);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;
    // ":N" once the server runs, empty otherwise.
    const std::string &Display() const { return m_display; }
    // Points DISPLAY at the server, away from any Wayland session and the desktop's message bus.
    void UseForDisplay();
    static bool Installed();

private:
    pid_t m_pid = 0;
    std::string m_display;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
};

// Pushes a left click (move, press, release) at a point of an SDL window, as the screen would give
// it to the display thread.
void PushClick(uint32_t sdlWindow, int x, int y);
// The same at the point `at` of the window target (from its outer top-left corner) inside the
// top-level window top that the SDL window shows.
void PushClick(uint32_t sdlWindow, HWND top, HWND target, POINT at);
// Pushes a key press (down and up) of an SDL key code to an SDL window.
void PushKey(uint32_t sdlWindow, int32_t sdlKey);

} // namespace plat::ui::test
