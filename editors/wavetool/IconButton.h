// CIconButton: the editor's owner-drawn buttons over the dialog's background. A command button
// shows its icon, drawn darker while the pointer is away; a check button shows the "on" or "off"
// icon beside its text and flips its state when clicked.
#pragma once

#include "platform/ui/ctrl/mfc/Button.h"

namespace wavetool {

// The colour the dialog and its buttons are filled with.
inline constexpr COLORREF kDialogBackground = RGB(233, 235, 254);

} // namespace wavetool

class CIconButton : public CButton {
    DECLARE_DYNAMIC(CIconButton)
public:
    // A command button with this icon.
    void SetCommandIcon(HICON icon);
    // A check button with its two icons.
    void SetCheckIcons(HICON on, HICON off);
    bool IsCheckButton() const { return m_checkButton; }
    bool PointerOver() const { return m_pointerOver; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    BOOL OnClicked();
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseLeave();
    LRESULT OnGetCheck(WPARAM, LPARAM);
    LRESULT OnSetCheck(WPARAM check, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    HICON m_icon = nullptr;
    HICON m_iconOn = nullptr;
    HICON m_iconOff = nullptr;
    bool m_checkButton = false;
    int m_check = BST_UNCHECKED;
    bool m_pointerOver = false;
};
