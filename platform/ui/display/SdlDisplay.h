// The screen: with a display (DISPLAY or WAYLAND_DISPLAY set, and ZIRA_DISPLAY not "headless"),
// every visible top-level window is an SDL2 window that shows its composed picture, shaped by the
// window's region, redrawn whenever the picture changes. SDL's mouse, wheel, keyboard, text input
// and dropped files become the window layer's input. A window keeps one SDL window, and so one id,
// for as long as it is shown; a window with a title bar that sets its region only after it was
// shown stays unshaped.
//
// One display thread, started by StartDisplay, owns SDL: it initialises the video subsystem, makes,
// moves, shapes and destroys the SDL windows and runs SDL's event loop (SDL wants every video call
// on one thread, and the program's window threads are busy in their own message loops). It only
// reads the pictures and injects input, which the layer queues to each window's own thread; it
// never waits for a window thread, so a busy program cannot stall the screen.
#pragma once

#include "platform/ui/WinUser.h"

#include <cstdint>
#include <string>

namespace plat::ui {

// Whether the environment asks for a screen.
bool DisplayWanted();
// Starts the display thread when a screen is wanted and SDL can open it; true when it runs. A
// second call while it runs does nothing.
bool StartDisplay();
// Why StartDisplay gave false, in a few words for a program's message: no display named, or the
// screen's own reason why it did not open.
std::string NoDisplayReason();
// For a program that is only worked on a screen: starts the display, or says on stderr
// "<program>: no display is reachable (<reason>)", stops what started and gives false.
bool StartDisplayOrSay(const char *program);
// Ends the display thread and closes its windows; the program's windows go on headless.
void StopDisplay();
bool DisplayRunning();

// The SDL window id that shows a top-level window once its picture is on the screen; waits up to
// timeoutMs (real time) and gives 0 when it does not appear.
uint32_t WaitForScreenWindow(HWND topLevel, DWORD timeoutMs);

} // namespace plat::ui
