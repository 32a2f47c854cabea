// The number editor the set-up grids put over a cell: made on first use as a hidden child of the
// grid, then shown over the cell with the value, all of it selected and with the focus.
#pragma once

#include "editors/ctrl/ColorEdit.h"

#include <memory>

// Sent by a CInPlaceEdit to its owner when the keyboard ends the edit: wParam 1 for Enter (the
// value is taken), 0 for Esc (it is dropped).
#define WM_INPLACE_EDIT_END (WM_APP + 0x4C1)

// An in-place editor the keyboard can end: Enter and Esc belong to it (they never reach the
// page's default or cancel button) and tell the owner.
class ZIRA_EXPORT CInPlaceEdit : public CColorEdit {
public:
    CInPlaceEdit() : CColorEdit(editctrl::ColorEditVariant::Setup) {}
    LRESULT OnDlgCode(WPARAM key, LPARAM message);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()
};

namespace zira {

// The editor (made the first time, in the set-up dialogs' variant, unless the owner made its own
// kind) as a child of owner, with more window styles when asked (ES_CENTER, WS_BORDER).
ZIRA_EXPORT CColorEdit &InPlaceEditor(std::unique_ptr<CColorEdit> &editor, CWnd *owner,
                                      const CRect &cell, UINT id, DWORD style = 0);
ZIRA_EXPORT void ShowInPlaceEditor(CColorEdit &editor, const CRect &cell, const char *text);

} // namespace zira
