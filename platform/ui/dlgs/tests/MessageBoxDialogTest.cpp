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

// In the layer's own words, and in the words a program gave.
TEST(MessageBoxDialog, ShowsTheTextAndTheButtonsOfItsType) {
    struct Button {
        int id;
        const char *own;
        const char *given;
    };
    struct Case {
        UINT type;
        std::vector<Button> buttons;
        int pressed;
    } cases[] = {
        {MB_OK, {{IDOK, "OK", "确定"}}, IDOK},
        {MB_OKCANCEL, {{IDOK, "OK", "确定"}, {IDCANCEL, "Cancel", "取消"}}, IDOK},
        {MB_YESNOCANCEL | MB_ICONQUESTION,
         {{IDYES, "Yes", "是"}, {IDNO, "No", "否"}, {IDCANCEL, "Cancel", "取消"}},
         IDNO},
        {MB_YESNO, {{IDYES, "Yes", "是"}, {IDNO, "No", "否"}}, IDYES},
        {MB_RETRYCANCEL, {{IDRETRY, "Retry", "重试"}, {IDCANCEL, "Cancel", "取消"}}, IDCANCEL},
        {MB_ABORTRETRYIGNORE,
         {{IDABORT, "Abort", "中止"}, {IDRETRY, "Retry", "重试"}, {IDIGNORE, "Ignore", "忽略"}},
         IDIGNORE},
    };
    const plat::ui::MessageBoxWords own = plat::ui::GetMessageBoxWords();
    plat::ui::MessageBoxWords given;
    given.ok = "确定", given.cancel = "取消", given.abort = "中止", given.retry = "重试";
    given.ignore = "忽略", given.yes = "是", given.no = "否";
    for (const bool programsWords : {false, true}) {
        plat::ui::SetMessageBoxWords(programsWords ? given : own);
        for (const Case &c : cases) {
            CMessageBoxDialog box("Save the changes?\n文件已修改", "Vamu", c.type);
            dlgtest::ModalSteps steps;
            steps.Add([&c, programsWords](HWND d) {
                EXPECT_EQ(TextOf(d), "Vamu");
                for (const Button &b : c.buttons) {
                    HWND button = GetDlgItem(d, b.id);
                    ASSERT_NE(button, nullptr) << b.id;
                    EXPECT_EQ(TextOf(button), programsWords ? b.given : b.own);
                }
                Press(d, c.pressed);
            });
            EXPECT_EQ(steps.Run(box), c.pressed) << c.type;
        }
    }
    plat::ui::SetMessageBoxWords(own);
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
