// The composition of windows: every top-level window has one picture, a 32-bit top-down DIB the
// size of the window, into which it and all its children draw. The device contexts the window
// layer hands out (BeginPaint, GetDC, GetWindowDC) draw into that picture at the window's place,
// kept inside what of the window can be seen: its rectangle cut by its parents', less the children
// it clips (WS_CLIPCHILDREN) and the siblings above it (WS_CLIPSIBLINGS), inside every window
// region on the way. A window DC covers the whole window, frame and caption included; a client DC
// only its client area (the same pixels for a window without a caption).
//
// Loading the library installs this composition as the window layer's source of device contexts.
#pragma once

#include "platform/ui/WinUser.h"
#include "platform/ui/gdi/WinGdi.h"

#include <cstdint>
#include <vector>

namespace plat::ui {

// Runs the window's pending paints (of its whole top-level tree) and writes what the window shows
// as an 8-bit RGB PNG file. FALSE for a window that is not visible, or when the file cannot be
// written.
BOOL SaveWindowAsPng(HWND window, const char *path);

// Installs the composition as the window layer's device-context provider (done when the library
// is loaded; a test that installed a provider of its own calls it to go back).
void InstallComposition();

// What the display backend copies to the screen: a top-level window's picture as 0x00RRGGBB
// pixels, row by row, with the number of changes drawn into it so far.
struct PictureCopy {
    int width = 0;
    int height = 0;
    uint64_t generation = 0;
    std::vector<uint32_t> pixels;
};

// Copies the picture of a top-level window when its generation differs from known; false when it
// has none or it has not changed.
bool CopyPicture(HWND topLevel, uint64_t known, PictureCopy *out);
// The picture's generation (0: no picture).
uint64_t PictureGeneration(HWND topLevel);
// A window's shape changed: the picture of its top-level window counts as changed.
void NoteShapeChanged(HWND window);
// Frees the pictures of windows that no longer exist or are no longer top-level.
void PrunePictures();

} // namespace plat::ui
