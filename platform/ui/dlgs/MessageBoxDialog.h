// Message boxes on a screen: the layer's own modal dialog with the text and the buttons of the
// box's type. A program that shows its windows installs it once its display runs; without it
// (always in tests) boxes answer from the headless queue.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CMessageBoxDialog : public CDialog {
public:
    CMessageBoxDialog(const char *text, const char *caption, UINT type, CWnd *parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    std::string m_text;
    std::string m_caption;
    UINT m_type;
};

namespace plat::ui {

// Shows every message box of the process as a CMessageBoxDialog from now on.
void InstallMessageBoxDialog();

// The buttons' words: a program whose interface speaks another language gives its own once,
// before its first box.
struct MessageBoxWords {
    std::string ok = "OK";
    std::string cancel = "Cancel";
    std::string abort = "Abort";
    std::string retry = "Retry";
    std::string ignore = "Ignore";
    std::string yes = "Yes";
    std::string no = "No";
};
void SetMessageBoxWords(const MessageBoxWords &words);
MessageBoxWords GetMessageBoxWords();
// The words from the resource chain's texts first, first + 1, ... first + 6, in the order of the
// fields above (the order of the button codes IDOK to IDNO); a text no module holds keeps the
// layer's own word.
MessageBoxWords LoadMessageBoxWords(UINT first);

} // namespace plat::ui
