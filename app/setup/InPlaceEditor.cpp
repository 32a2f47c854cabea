/*
 * Lets Enter and Esc end an in-place edit by telling the parent, and makes, places and shows a
 * cell editor. InPlaceEditor has to run before ShowInPlaceEditor so that the window exists.
 */
#include "app/setup/InPlaceEditor.h"

#include "platform/ui/MessageMap.h"

BEGIN_MESSAGE_MAP(CInPlaceEdit, CColorEdit)
ON_MESSAGE(WM_GETDLGCODE, OnDlgCode)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

LRESULT CInPlaceEdit::OnDlgCode(WPARAM key, LPARAM) {
    // Keeps the edit's own dialog code and adds DLGC_WANTALLKEYS only for Enter and Esc.
    LRESULT code = Default();
    if (key == VK_RETURN || key == VK_ESCAPE) code |= DLGC_WANTALLKEYS;
    return code;
}

void CInPlaceEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_RETURN || ch == VK_ESCAPE) {
        // Returns without calling the base handler, so these two keys never reach the edit itself.
        if (CWnd *owner = GetParent()) owner->SendMessage(WM_INPLACE_EDIT_END, ch == VK_RETURN, 0);
        return;
    }
    CColorEdit::OnKeyDown(ch, repeat, flags);
}

namespace zira {

CColorEdit &InPlaceEditor(std::unique_ptr<CColorEdit> &editor, CWnd *owner, const CRect &cell,
                          UINT id, DWORD style) {
    if (!editor) editor = std::make_unique<CColorEdit>(editctrl::ColorEditVariant::Setup);
    if (!editor->GetSafeHwnd()) editor->Create(WS_CHILD | ES_AUTOHSCROLL | style, cell, owner, id);
    return *editor;
}

void ShowInPlaceEditor(CColorEdit &editor, const CRect &cell, const char *text) {
    editor.SetWindowText(text);
    editor.MoveWindow(&cell);
    editor.ShowWindow(SW_SHOW);
    editor.SetFocus();
    // Selects everything after the focus is set, so typing replaces the shown value.
    editor.SetSel(0, -1);
}

} // namespace zira
