// Dropped file lists: the DROPFILES block (CF_HDROP on the clipboard, WM_DROPFILES for files
// dropped on a window), DragQueryFile / DragQueryPoint / DragFinish, and DragAcceptFiles.
//
// A DROPFILES block is outside input (another program's clipboard data, the display backend):
// DragQueryFile reads names only inside the block, so a damaged offset or a missing final NUL
// ends the list instead of reading past it.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"
#include "platform/GlobalMemory.h"

#include <string>
#include <vector>

struct HWND__;
typedef HWND__ *HWND;
struct HDROP__;
typedef HDROP__ *HDROP;

#ifndef WM_DROPFILES
#define WM_DROPFILES 0x0233
#endif

// The header of a file list; the names follow at pFiles, each NUL-terminated, with an empty
// name at the end. fWide: the names are 16-bit characters (written by other programs); this
// layer writes UTF-8 names.
struct DROPFILES {
    DWORD pFiles; // offset of the names from the start of the block
    POINT pt;     // drop point, in client coordinates of the window (screen when fNC)
    BOOL fNC;
    BOOL fWide;
};
static_assert(sizeof(DROPFILES) == 20, "DROPFILES is 20 bytes");
static_assert(offsetof(DROPFILES, pFiles) == 0 && offsetof(DROPFILES, pt) == 4 &&
                  offsetof(DROPFILES, fNC) == 12 && offsetof(DROPFILES, fWide) == 16,
              "DROPFILES layout");

// index 0xFFFFFFFF: the count of names. Else name index: with a null buffer its length (without
// the NUL), else copied (cut to size-1 bytes at a character boundary) and the length copied;
// 0 when there is no such name.
UINT DragQueryFile(HDROP drop, UINT index, LPTSTR file, UINT size);
// The drop point; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
// Frees the block of a WM_DROPFILES.
void DragFinish(HDROP drop);
// Lets the window receive WM_DROPFILES (WS_EX_ACCEPTFILES), or stops it.
void DragAcceptFiles(HWND window, BOOL accept);

namespace plat::ui {

// A DROPFILES block holding the names (UTF-8), for CF_HDROP or WM_DROPFILES; null when out of
// memory.
HGLOBAL MakeDropFiles(const std::vector<std::string> &names, POINT point = POINT{0, 0},
                      BOOL nonClient = FALSE);
// The names of a DROPFILES block (empty for a damaged or foreign handle).
std::vector<std::string> DropFileNames(HGLOBAL drop);

// Files dropped at a point of a window (client coordinates), as the display backend reports a
// drop from the desktop: the window or the nearest parent that accepts files gets WM_DROPFILES
// (posted; it frees the block with DragFinish). FALSE when no window there accepts files.
BOOL DropFilesOnWindow(HWND window, POINT point, const std::vector<std::string> &names);

} // namespace plat::ui

#ifndef ON_WM_DROPFILES
#define ON_WM_DROPFILES()                                                                          \
    ZIRA_ENTRY(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;)
#endif
