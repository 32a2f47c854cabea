#include "platform/ui/ctrl/mfc/ComboBox.h"

#include <string>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

// The owner-draw messages go to the item's own drawing and measuring.
template <class T> BOOL OwnerDrawNotify(T *self, UINT message, LPARAM lParam, LRESULT *result) {
    if (message == WM_DRAWITEM)
        self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else
        self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

CString ItemText(const CWnd *wnd, UINT lenMessage, UINT textMessage, int index) {
    const LRESULT len = wnd->SendMessage(lenMessage, static_cast<WPARAM>(index));
    if (len < 0) return CString();
    std::string text(static_cast<size_t>(len) + 1, '\0');
    wnd->SendMessage(textMessage, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text.data()));
    return CString(text.c_str());
}

} // namespace

BOOL CComboBox::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    return CWnd::Create(WC_COMBOBOX, nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString &text) const {
    text = ItemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
        return OwnerDrawNotify(this, message, lParam, result);
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListBox::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    return CWnd::Create(WC_LISTBOX, nullptr, style, rect, parent, id);
}

void CListBox::GetText(int index, CString &text) const {
    text = ItemText(this, LB_GETTEXTLEN, LB_GETTEXT, index);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
        return OwnerDrawNotify(this, message, lParam, result);
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
