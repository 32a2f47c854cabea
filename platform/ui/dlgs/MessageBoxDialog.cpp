#include "platform/ui/dlgs/MessageBoxDialog.h"

#include "platform/MessageBox.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/dlgs/detail/CommonTemplate.h"
#include "platform/ui/dlgs/detail/DialogWords.h"

#include <algorithm>
#include <vector>

namespace {

constexpr short kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 6, kMargin = 10;
constexpr short kLineHeight = 10;

struct ButtonSet {
    std::vector<int> ids;
    bool canCancel; // Esc and the close box answer IDCANCEL
};

ButtonSet ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, IDCANCEL}, true};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, IDRETRY, IDIGNORE}, false};
    case MB_YESNOCANCEL:
        return {{IDYES, IDNO, IDCANCEL}, true};
    case MB_YESNO:
        return {{IDYES, IDNO}, false};
    case MB_RETRYCANCEL:
        return {{IDRETRY, IDCANCEL}, true};
    default:
        return {{IDOK}, true};
    }
}

using Words = plat::ui::detail::DialogWords<plat::ui::MessageBoxWords>;

std::string ButtonText(const plat::ui::MessageBoxWords &words, int id) {
    switch (id) {
    case IDCANCEL:
        return words.cancel;
    case IDABORT:
        return words.abort;
    case IDRETRY:
        return words.retry;
    case IDIGNORE:
        return words.ignore;
    case IDYES:
        return words.yes;
    case IDNO:
        return words.no;
    default:
        return words.ok;
    }
}

// Lines of the text and the widest one in dialog units (a wide character counts double).
void Measure(const std::string &text, int *lines, int *width) {
    *lines = 1;
    *width = 0;
    int column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++*lines;
            column = 0;
            continue;
        }
        if ((c & 0xC0) == 0x80) continue; // continuation byte
        column += c >= 0xE0 ? 8 : 4;
        *width = std::max(*width, column);
    }
}

int Present(HWND owner, const char *text, const char *caption, UINT type) {
    CMessageBoxDialog box(text, caption, type, owner ? CWnd::FromHandle(owner) : nullptr);
    const INT_PTR answer = box.DoModal();
    return answer > 0 ? static_cast<int>(answer) : 0;
}

} // namespace

CMessageBoxDialog::CMessageBoxDialog(const char *text, const char *caption, UINT type, CWnd *parent)
    : m_text(text ? text : ""), m_caption(caption ? caption : ""), m_type(type) {
    m_pParentWnd = parent;
}

INT_PTR CMessageBoxDialog::DoModal() {
    const ButtonSet buttons = ButtonsOf(m_type);
    int lines = 1, textWidth = 0;
    Measure(m_text, &lines, &textWidth);
    const short count = static_cast<short>(buttons.ids.size());
    const short buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    const short cx = static_cast<short>(
        std::clamp<int>(std::max<int>(textWidth, buttonsWidth) + 2 * kMargin, 140, 400));
    const short textHeight = static_cast<short>(std::min(lines, 30) * kLineHeight);
    const short cy = static_cast<short>(textHeight + 3 * kMargin + kButtonHeight);
    plat::ui::detail::CommonTemplate t(m_caption.c_str(), cx, cy);
    t.Add("Static", m_text.c_str(), -1, SS_LEFT | SS_NOPREFIX, kMargin, kMargin,
          static_cast<short>(cx - 2 * kMargin), textHeight);
    const int defaultIndex = std::min<int>(((m_type & MB_DEFMASK) >> 8), count - 1);
    short x = static_cast<short>((cx - buttonsWidth) / 2);
    const plat::ui::MessageBoxWords words = Words::Get();
    for (int i = 0; i < count; ++i) {
        const int id = buttons.ids[static_cast<size_t>(i)];
        t.Add("Button", ButtonText(words, id).c_str(), id,
              (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, x,
              static_cast<short>(cy - kMargin - kButtonHeight), kButtonWidth, kButtonHeight);
        x = static_cast<short>(x + kButtonWidth + kButtonGap);
    }
    if (!InitModalIndirect(t.Get(), m_pParentWnd)) return -1;
    return CDialog::DoModal();
}

BOOL CMessageBoxDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const ButtonSet buttons = ButtonsOf(m_type);
    const int count = static_cast<int>(buttons.ids.size());
    const int defaultIndex = std::min<int>(((m_type & MB_DEFMASK) >> 8), count - 1);
    SetDefID(static_cast<UINT>(buttons.ids[static_cast<size_t>(defaultIndex)]));
    if (CWnd *button = GetDlgItem(buttons.ids[static_cast<size_t>(defaultIndex)]))
        GotoDlgCtrl(button);
    return FALSE;
}

BOOL CMessageBoxDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const ButtonSet buttons = ButtonsOf(m_type);
    if (id != IDCANCEL &&
        std::find(buttons.ids.begin(), buttons.ids.end(), id) != buttons.ids.end()) {
        EndDialog(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMessageBoxDialog::OnCancel() {
    // Esc and the close box answer Cancel only where the box has a way out.
    if (ButtonsOf(m_type).canCancel) EndDialog(IDCANCEL);
}

namespace plat::ui {

void InstallMessageBoxDialog() {
    plat::SetMessageBoxPresenter(Present);
}

void SetMessageBoxWords(const MessageBoxWords &words) {
    Words::Set(words);
}

MessageBoxWords GetMessageBoxWords() {
    return Words::Get();
}

MessageBoxWords LoadMessageBoxWords(UINT first) {
    using W = MessageBoxWords;
    static constexpr std::string W::*kOrder[] = {&W::ok,     &W::cancel, &W::abort, &W::retry,
                                                 &W::ignore, &W::yes,    &W::no};
    return Words::Load(first, kOrder);
}

} // namespace plat::ui
