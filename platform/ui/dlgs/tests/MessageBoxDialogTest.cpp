#include "platform/ui/dlgs/MessageBoxDialog.h"

#include "platform/ui/dlgs/tests/ModalSteps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string TextOf(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

void Press(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

TEST(MessageBoxDialog, ShowsTheTextAndTheButtonsOfItsType) {
    struct Case {
        UINT type;
        std::vector<std::pair<int, const char *>> buttons;
        int pressed;
    } cases[] = {
        {MB_OK, {{IDOK, "OK"}}, IDOK},
        {MB_YESNOCANCEL | MB_ICONQUESTION,
         {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}},
         IDNO},
        {MB_RETRYCANCEL, {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
        {MB_ABORTRETRYIGNORE,
         {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}},
         IDIGNORE},
    };
    for (const Case &c : cases) {
        CMessageBoxDialog box("Save the changes?\n文件已修改", "Vamu", c.type);
        dlgtest::ModalSteps steps;
        steps.Add([&c](HWND d) {
            EXPECT_EQ(TextOf(d), "Vamu");
            for (const auto &[id, text] : c.buttons) {
                HWND button = GetDlgItem(d, id);
                ASSERT_NE(button, nullptr) << id;
                EXPECT_EQ(TextOf(button), text);
            }
            Press(d, c.pressed);
        });
        EXPECT_EQ(steps.Run(box), c.pressed) << c.type;
    }
}

TEST(MessageBoxDialog, EscapeAnswersCancelOnlyWhereTheBoxHasOne) {
    CMessageBoxDialog box("Replace the file?", "Vamu", MB_YESNO | MB_DEFBUTTON2);
    dlgtest::ModalSteps steps;
    steps.Add([](HWND d) {
        EXPECT_EQ(static_cast<UINT>(SendMessage(d, DM_GETDEFID, 0, 0) & 0xFFFF), UINT{IDNO});
        Press(d, IDCANCEL); // Esc: no way out of a yes-or-no question
        EXPECT_TRUE(IsWindowVisible(d));
        Press(d, IDYES);
    });
    EXPECT_EQ(steps.Run(box), IDYES);
}

TEST(MessageBoxDialog, InstalledItAnswersTheProcessMessageBoxes) {
    plat::MessageBoxQueue::Clear();
    plat::ui::InstallMessageBoxDialog();
    UINT_PTR timer = SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND d = FindWindow("#32770", "Question")) Press(d, IDNO);
    });
    EXPECT_EQ(MessageBox(nullptr, "Leave?", "Question", MB_YESNOCANCEL), IDNO);
    KillTimer(nullptr, timer);
    plat::SetMessageBoxPresenter(nullptr);
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].answer, IDNO);
}

} // namespace
