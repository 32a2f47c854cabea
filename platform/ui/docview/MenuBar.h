// The menu bar of a frame: a strip along the frame's top edge showing the top-level items of the
// frame's menu. A click on an item opens its pop-up under it (TrackPopupMenu with the frame as
// owner, so the frame updates the items through its command route before they show and
// receives the chosen command); a top-level item without a pop-up sends its command at once.
#pragma once

#include "platform/ui/Wnd.h"

#define AFX_IDW_MENUBAR 0xE80A

class CMenuBar : public CWnd {
public:
    ~CMenuBar() override;
    using CWnd::Create;
    // Takes over menu (destroyed with the bar).
    BOOL Create(CWnd *frame, HMENU menu);
    HMENU GetMenu() const { return m_menu; }
    int GetHeight() const;
    // The item's rectangle in the bar (empty when there is no such item).
    CRect GetItemRect(int index) const;
    // Opens item index as a click would; returns when its pop-up closed.
    void TrackItem(int index);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);

protected:
    DECLARE_MESSAGE_MAP()

private:
    HMENU m_menu = nullptr;
    int m_open = -1;
};
