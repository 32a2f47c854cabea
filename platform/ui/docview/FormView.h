// CFormView: a view whose window is a dialog template's content: the controls of the template,
// created as a child of the frame (or splitter), with data exchange through UpdateData. The
// template comes from the resource chain by id, or is given in memory. A view smaller than its
// form scrolls it: a scroll bar shows at the view's edge for each direction that does not fit, and
// the wheel scrolls up and down.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/docview/View.h"

class CScrollBar;

class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT templateId);
    explicit CFormView(const plat::ui::DialogTemplate &dialogTemplate);
    ~CFormView() override;

    // The template's size (in pixels) once created; the frame may be fitted to it.
    SIZE GetTotalSize() const { return m_totalSize; }

    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                UINT id, void *context = nullptr) override;
    // Shows the members in the controls (UpdateData(FALSE)).
    void OnInitialUpdate() override;
    // Keyboard navigation among the form's controls.
    BOOL PreTranslateMessage(MSG *msg) override;
    // Makes the parent frame no larger than the form (never larger than it is now).
    void ResizeParentToFit(BOOL shrinkOnly = TRUE);
    // How far the form is scrolled (pixels of the form above and left of the view).
    POINT GetScrollPosition() const { return m_scroll; }

    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    UINT m_nIDHelp;

protected:
    plat::ui::DialogTemplate m_template;
    bool m_haveTemplate = false;
    SIZE m_totalSize{0, 0};

    DECLARE_MESSAGE_MAP()

private:
    // The scroll bars (controls at the view's right and bottom edges) after a change of size;
    // the form scrolled back into the view where it has room.
    void UpdateScrollBars();
    HWND Bar(int bar);    // made when first needed
    SIZE Visible() const; // the view's client area less the bars shown
    void ScrollTo(POINT position);
    void ScrollBy(int bar, UINT code, UINT pos);

    POINT m_scroll{0, 0};
    HWND m_bars[2] = {nullptr, nullptr}; // horizontal, vertical
};
