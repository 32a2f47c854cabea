// A dialog template in memory: the dialog's styles, caption and font, and its controls, with
// positions and sizes in dialog units. Templates compiled from resource scripts arrive in this
// form as well.
#pragma once

#include "platform/ui/WinUser.h"

#include <string>
#include <vector>

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define IDC_STATIC (-1)

namespace plat::ui {

struct DialogItem {
    std::string className; // "Button", "Edit", "Static", "ComboBox", ... or a registered class
    std::string text;
    int id = 0;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string fontName = "MS Shell Dlg";
    WORD pointSize = 8;
    std::vector<DialogItem> items;
};

// Dialog units to pixels: horizontal units are a quarter, vertical units an eighth of the
// dialog's base units (those of the 8-point dialog font until the drawing layer measures fonts).
void SetDialogBaseUnits(int cx, int cy);

} // namespace plat::ui

LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, LPRECT rect);
HWND CreateDialogIndirectParam(HINSTANCE instance, const plat::ui::DialogTemplate *dialogTemplate,
                               HWND owner, DLGPROC dialogProc, LPARAM initParam);
// Runs the dialog modally (the owner is disabled meanwhile) until EndDialog; -1 when it could not
// be created.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const plat::ui::DialogTemplate *dialogTemplate,
                               HWND owner, DLGPROC dialogProc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

namespace plat::ui {
// Whether EndDialog was called for the dialog, and with what result.
bool DialogEnded(HWND dialog, INT_PTR *result);
} // namespace plat::ui
