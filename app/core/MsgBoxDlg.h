// CMsgBoxDlg: the application's skinned message box. It takes the system's message-box type and
// icon flags (MB_ values of platform/MessageBox.h) and returns the system's button codes, sizes
// itself to its text and opens centred over its owner. ShowMsgBox and ShowMsgBoxText show it for
// a numbered text under the process-wide message title, or for a title and text of the caller's,
// owned by the window that asked (the active window of the user-interface thread, else the main
// window); called on a worker thread they have the box shown on the user-interface thread and
// wait for the answer.
#pragma once

#include "app/core/XPDialogEx.h"
#include "skinui/XPButton.h"

class ZIRA_EXPORT CMsgBoxDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CMsgBoxDlg)
public:
    explicit CMsgBoxDlg(CWnd *parent = nullptr);

    // Takes the text and the title when given (null keeps the old one), chooses the icon and the
    // buttons from flags and runs the box modally: the code of the button that ended it, or -1
    // when the box cannot be made.
    int RunMessageBox(const char *text, const char *title, UINT flags);

    // The button sets: how many buttons a set has and their codes, left to right.
    static UINT ButtonSetOf(UINT flags);
    static UINT ButtonCount(UINT set);
    static int ButtonCode(UINT set, UINT index);
    // The language module's bitmap of the icon flags, and the text id of a button's caption (0
    // for a code without one).
    static UINT IconBitmapOf(UINT flags);
    static UINT CaptionOf(int code);

    const CString &GetText() const { return m_text; }
    const CString &GetTitle() const { return m_title; }
    UINT GetButtonSet() const { return m_buttonSet; }
    UINT GetIconBitmapId() const { return m_iconId; }
    // The work-area width the buttons need: 125 a button and 50.
    UINT GetNeededWidth() const { return m_neededWidth; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint();
    void OnButton(UINT id);

    DECLARE_MESSAGE_MAP()

private:
    void LoadIcon(UINT flags);
    // The window's size for the text, and the buttons' places.
    void TakeSize();

    CString m_title;
    CString m_text;
    CBitmap m_icon;
    int m_iconWidth = 0;
    UINT m_iconId = 0;
    UINT m_buttonSet = 0;
    UINT m_buttonCount = 1;
    UINT m_neededWidth = 150;
    CXPButton m_buttons[3];
};

namespace zira {

// The title of ShowMsgBox's boxes: "ZIRA" until start-up sets the site's.
ZIRA_EXPORT void SetMsgBoxTitle(const char *title);
ZIRA_EXPORT CString MsgBoxTitle();

// Who answers the skinned boxes instead of the operator: a test routes them to the platform's
// box queue (QueuedMsgBox), which records them and answers from its queue. A
// presenter returning 0 leaves the box to be shown.
typedef int (*MsgBoxPresenter)(const char *text, const char *title, UINT flags);
ZIRA_EXPORT void SetMsgBoxPresenter(MsgBoxPresenter presenter);
// The presenter that sends every skinned box to the platform's box queue.
ZIRA_EXPORT int QueuedMsgBox(const char *text, const char *title, UINT flags);

} // namespace zira

// The text of string stringId under the message title.
ZIRA_EXPORT int ShowMsgBox(UINT stringId, UINT flags);
ZIRA_EXPORT int ShowMsgBoxText(const char *title, const char *text, UINT flags);
