// COleDropTarget: a window's part in drag and drop inside the application. Register makes the
// window (and its children without a target of their own) a place to drop; the overridables
// answer with the effect a drop there would have.
#pragma once

#include "platform/ui/dnd/OleDataObject.h"
#include "platform/ui/gdi/Rect.h"

class CWnd;
struct HWND__;
typedef HWND__ *HWND;

class COleDropTarget {
public:
    COleDropTarget() = default;
    virtual ~COleDropTarget(); // revokes
    COleDropTarget(const COleDropTarget &) = delete;
    COleDropTarget &operator=(const COleDropTarget &) = delete;

    // FALSE when the window already has a target or is not a window.
    BOOL Register(CWnd *wnd);
    void Revoke();

    // Points are in the window's client coordinates; keyState holds MK_ flags.
    virtual DROPEFFECT OnDragEnter(CWnd *wnd, COleDataObject *data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd *wnd, COleDataObject *data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd *wnd);
    // TRUE when the drop was taken.
    virtual BOOL OnDrop(CWnd *wnd, COleDataObject *data, DROPEFFECT effect, CPoint point);

    HWND m_hWnd = nullptr;
};

namespace plat::ui {
// The target registered for a window or its nearest parent that has one (the window found in
// *where); null when none.
COleDropTarget *FindDropTarget(HWND window, HWND *where);
} // namespace plat::ui
