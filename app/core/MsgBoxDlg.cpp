#include "app/core/MsgBoxDlg.h"

#include "app/core/NumberedText.h"
#include "app/core/UiThread.h"
#include "app/res/CoreRes.h"
#include "platform/Lifelong.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowDC.h"

#include <atomic>

#include <algorithm>
#include <mutex>

namespace {

struct ButtonSet {
    UINT count;
    int codes[3];
};

// By set number, left to right.
constexpr ButtonSet kButtonSets[] = {
    {3, {IDABORT, IDRETRY, IDIGNORE}}, {1, {IDOK, 0, 0}},
    {2, {IDOK, IDCANCEL, 0}},          {2, {IDYES, IDNO, 0}},
    {2, {IDRETRY, IDCANCEL, 0}},       {3, {IDYES, IDNO, IDCANCEL}},
};

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;
constexpr int kButtonStep = 125;
constexpr int kTextLeft = 50;  // where the text starts, past the icon
constexpr int kTextRight = 10; // the room the text keeps from the right edge
constexpr COLORREF kBackground = 0xECEBE8;
constexpr COLORREF kTitleColor = 0xFFFFFF;

} // namespace

IMPLEMENT_DYNAMIC(CMsgBoxDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CMsgBoxDlg, CXPDialogEx)
ON_WM_PAINT()
ON_COMMAND_RANGE(IDABORT, IDNO, OnButton)
END_MESSAGE_MAP()

CMsgBoxDlg::CMsgBoxDlg(CWnd *parent) : CXPDialogEx(IDD_MSGBOX, parent) {
    EnableMoveWnd(1);
}

UINT CMsgBoxDlg::ButtonSetOf(UINT flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OK:
        return 1;
    case MB_OKCANCEL:
        return 2;
    case MB_ABORTRETRYIGNORE:
        return 0;
    case MB_YESNOCANCEL:
        return 5;
    case MB_YESNO:
        return 3;
    case MB_RETRYCANCEL:
        return 4;
    default:
        // The type values the system does not define fall back by their bits.
        if (flags & 0x2) return 0;
        if (flags & 0x1) return 2;
        if (flags & 0x4) return 3;
        return 1;
    }
}

UINT CMsgBoxDlg::ButtonCount(UINT set) {
    return set < std::size(kButtonSets) ? kButtonSets[set].count : 0;
}

int CMsgBoxDlg::ButtonCode(UINT set, UINT index) {
    return index < ButtonCount(set) ? kButtonSets[set].codes[index] : 0;
}

UINT CMsgBoxDlg::IconBitmapOf(UINT flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDB_MSGBOX_HAND;
    case MB_ICONQUESTION:
        return IDB_MSGBOX_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDB_MSGBOX_EXCLAMATION;
    default:
        return IDB_MSGBOX_INFORMATION;
    }
}

UINT CMsgBoxDlg::CaptionOf(int code) {
    switch (code) {
    case IDOK:
        return IDS_MSGBOX_OK;
    case IDCANCEL:
        return IDS_MSGBOX_CANCEL;
    case IDABORT:
        return IDS_MSGBOX_ABORT;
    case IDRETRY:
        return IDS_MSGBOX_RETRY;
    case IDIGNORE:
        return IDS_MSGBOX_IGNORE;
    case IDYES:
        return IDS_MSGBOX_YES;
    case IDNO:
        return IDS_MSGBOX_NO;
    default:
        return 0;
    }
}

void CMsgBoxDlg::LoadIcon(UINT flags) {
    m_iconId = IconBitmapOf(flags);
    m_icon.DeleteObject();
    m_iconWidth = 0;
    BITMAP description{};
    if (m_icon.LoadBitmap(m_iconId) && m_icon.GetBitmap(&description))
        m_iconWidth = description.bmWidth;
}

int CMsgBoxDlg::RunMessageBox(const char *text, const char *title, UINT flags) {
    if (text) m_text = text;
    if (title) m_title = title;
    LoadIcon(flags);
    m_buttonSet = ButtonSetOf(flags);
    m_buttonCount = ButtonCount(m_buttonSet);
    m_neededWidth = kButtonStep * m_buttonCount + 50;
    return static_cast<int>(DoModal());
}

BOOL CMsgBoxDlg::OnInitDialog() {
    SetIconText(nullptr, m_title, kTitleColor);
    CXPDialogEx::OnInitDialog();
    SetBkColor(kBackground);
    // Placed once the box knows its size.
    for (UINT i = 0; i < m_buttonCount; ++i) {
        const int code = ButtonCode(m_buttonSet, i);
        const UINT caption = CaptionOf(code);
        m_buttons[i].Create(caption ? zira::LoadText(caption) : CString(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                            CRect(0, 0, kButtonWidth, kButtonHeight), this, code);
        m_buttons[i].SetFont(GetFont());
    }
    // Sized for its text and placed before it is first painted: a box that grew while it painted
    // showed the old frame's size on the screen (black on its right), and only a box of its
    // final size can be centred over the window that asked.
    TakeSize();
    CenterWindow();
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->SetFocus();
    else if (CWnd *yes = GetDlgItem(IDYES))
        yes->SetFocus();
    return TRUE;
}

void CMsgBoxDlg::OnOK() {
    EndDialog(ButtonCode(m_buttonSet, 0));
}

void CMsgBoxDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

void CMsgBoxDlg::OnButton(UINT id) {
    EndDialog(static_cast<int>(id));
}

void CMsgBoxDlg::TakeSize() {
    CClientDC dc(this);
    CFont *font = GetFont();
    CFont *oldFont = font ? dc.SelectObject(font) : nullptr;
    CRect text(0, 0, 0, 0);
    dc.DrawText(m_text, &text, DT_CALCRECT | DT_NOPREFIX);
    if (oldFont) dc.SelectObject(oldFont);

    // The work area takes the size the text wants, and at least the buttons' width. The text
    // starts 50 pixels in, past the icon, and keeps 10 pixels from the right edge: sized for
    // only 40 more than the text, a long line ran past the box's edge.
    CRect work;
    GetWorkArea2(&work);
    const int wantedWidth =
        std::max(text.Width() + kTextLeft + kTextRight, static_cast<int>(m_neededWidth));
    // The text starts 10 pixels down and the button row 30 pixels above the bottom: the row
    // keeps 8 pixels below the text's last line, however many lines it has.
    const int wantedHeight = std::max(text.Height() + 18, 40) + 30;
    const int dx = wantedWidth - work.Width(), dy = wantedHeight - work.Height();
    if (dx != 0 || dy != 0) {
        CRect frame;
        GetWindowRect(&frame);
        SetWindowPos(nullptr, 0, 0, frame.Width() + dx, frame.Height() + dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWorkArea2(&work);
    }

    const int buttonTop = work.bottom - 30;
    const int firstLeft = work.left + 30 + (wantedWidth - static_cast<int>(m_neededWidth)) / 2;
    for (UINT i = 0; i < m_buttonCount; ++i) {
        if (!m_buttons[i].GetSafeHwnd()) continue;
        const int left = firstLeft + kButtonStep * static_cast<int>(i);
        m_buttons[i].SetWindowPos(nullptr, left, buttonTop, kButtonWidth, kButtonHeight,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CMsgBoxDlg::OnPaint() {
    CPaintDC dc(this);
    if (!dc.GetSafeHdc()) return;
    CFont *font = GetFont();
    CFont *oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);

    CRect work;
    GetWorkArea2(&work);
    DrawDialog(dc);

    if (m_icon.GetSafeHandle() && m_iconWidth > 0) {
        CDC picture;
        picture.CreateCompatibleDC(&dc);
        CBitmap *old = picture.SelectObject(&m_icon);
        dc.BitBlt(work.left + 5, work.top + 4, m_iconWidth, m_iconWidth, &picture, 0, 0, SRCCOPY);
        picture.SelectObject(old);
    }

    CRect block(work.left + kTextLeft, work.top + 10, work.right, work.bottom - 30);
    dc.DrawText(m_text, &block, DT_NOPREFIX | DT_NOCLIP);
    if (oldFont) dc.SelectObject(oldFont);
}

namespace zira {

namespace {

struct MessageTitle {
    std::mutex lock;
    CString text{"ZIRA"};
};

MessageTitle &TheTitle() {
    return plat::Lifelong<MessageTitle>();
}

} // namespace

void SetMsgBoxTitle(const char *title) {
    MessageTitle &t = TheTitle();
    std::lock_guard<std::mutex> hold(t.lock);
    t.text = title ? title : "";
}

CString MsgBoxTitle() {
    MessageTitle &t = TheTitle();
    std::lock_guard<std::mutex> hold(t.lock);
    return t.text;
}

} // namespace zira

namespace {

// The window that asked: the active window when it is one of this thread's (a dialog that shows
// a box), else none, and the box's owner is then the main window.
CWnd *AskingWindow() {
    const HWND active = ::GetActiveWindow();
    if (!active || !::IsWindowVisible(active) ||
        ::GetWindowThreadProcessId(active, nullptr) != ::GetCurrentThreadId())
        return nullptr;
    return CWnd::FromHandle(active);
}

// A box shown on the application's thread makes it the thread that shows the boxes of workers.
void BindApplicationThread() {
    if (CWinApp *app = AfxGetApp(); app && app->m_nThreadID == GetCurrentThreadId())
        zira::BindUiThreadIfNone();
}

} // namespace

namespace {
std::atomic<zira::MsgBoxPresenter> g_presenter{nullptr};
} // namespace

void zira::SetMsgBoxPresenter(MsgBoxPresenter presenter) {
    g_presenter = presenter;
}

int zira::QueuedMsgBox(const char *text, const char *title, UINT flags) {
    return ::MessageBox(nullptr, text, title, flags);
}

int ShowMsgBoxText(const char *title, const char *text, UINT flags) {
    if (zira::MsgBoxPresenter presenter = g_presenter.load())
        if (const int answer = presenter(text ? text : "", title ? title : "", flags))
            return answer;
    BindApplicationThread();
    int answer = -1;
    const bool ran = zira::CallOnUiThread([&] {
        CMsgBoxDlg box(AskingWindow());
        answer = box.RunMessageBox(text ? text : "", title ? title : "", flags);
    });
    return ran ? answer : -1;
}

int ShowMsgBox(UINT stringId, UINT flags) {
    if (zira::MsgBoxPresenter presenter = g_presenter.load())
        if (const int answer = presenter(zira::LoadText(stringId), zira::MsgBoxTitle(), flags))
            return answer;
    BindApplicationThread();
    int answer = -1;
    const bool ran = zira::CallOnUiThread([&] {
        CMsgBoxDlg box(AskingWindow());
        answer = box.RunMessageBox(zira::LoadText(stringId), zira::MsgBoxTitle(), flags);
    });
    return ran ? answer : -1;
}
