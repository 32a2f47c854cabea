#include "app/setup/InPlaceEditor.h"

namespace zira {

CColorEdit &InPlaceEditor(std::unique_ptr<CColorEdit> &editor, CWnd *owner, const CRect &cell,
                          UINT id) {
    if (!editor) editor = std::make_unique<CColorEdit>(editctrl::ColorEditVariant::Setup);
    if (!editor->GetSafeHwnd()) editor->Create(WS_CHILD | ES_AUTOHSCROLL, cell, owner, id);
    return *editor;
}

void ShowInPlaceEditor(CColorEdit &editor, const CRect &cell, const char *text) {
    editor.SetWindowText(text);
    editor.MoveWindow(&cell);
    editor.ShowWindow(SW_SHOW);
    editor.SetFocus();
    editor.SetSel(0, -1);
}

} // namespace zira
