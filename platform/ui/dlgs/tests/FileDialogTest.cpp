#include "platform/ui/dlgs/FileDialog.h"

#include "platform/MessageBox.h"
#include "testsupport/TempFolder.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/dlgs/tests/ModalSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::test::TempFolder;

// The operator's steps, one per timer tick while the dialog's modal loop runs.
dlgtest::ModalSteps g_steps;

void Type(const char *text) {
    g_steps.Add([text = std::string(text)](HWND d) { SetDlgItemText(d, edt1, text.c_str()); });
}
void Ok() {
    g_steps.Add([](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
}
// A double click on list entry index.
void DoubleClickEntry(int index) {
    g_steps.Add([index](HWND d) {
        SendDlgItemMessage(d, lst1, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(lst1, LBN_DBLCLK),
                    reinterpret_cast<LPARAM>(GetDlgItem(d, lst1)));
    });
}
// The list's entries as shown.
std::vector<std::string> g_list;
void ReadList() {
    g_steps.Add([](HWND d) {
        g_list.clear();
        HWND list = GetDlgItem(d, lst1);
        int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            g_list.push_back(text);
        }
    });
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::MessageBoxQueue::Clear();
        m_dir.Write("sub/inner.ifg", "x");
        m_dir.Write("a.ifg", "a");
        m_dir.Write("B.IFG", "b");
        m_dir.Write("notes.txt", "n");
    }
    void TearDown() override { plat::MessageBoxQueue::Clear(); }
    TempFolder m_dir;
};

TEST_F(FileDialogTest, OpenListsTheChosenTypeAndEntersTypedFolders) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Ink Configuration (*.ifg)|*.ifg|All File(*.*)|*.*||");
    dialog.m_ofn.lpstrInitialDir = m_dir.Path().c_str();
    ReadList();
    Type("sub");
    Ok();                // a typed folder is entered
    DoubleClickEntry(0); // "[..]" goes back up
    DoubleClickEntry(1); // "[sub]" down again
    Type("inner.ifg");
    Ok();
    ASSERT_EQ(g_steps.Run(dialog), IDOK);
    EXPECT_EQ(g_list, (std::vector<std::string>{"[..]", "[sub]", "B.IFG", "a.ifg"}));
    EXPECT_EQ(dialog.GetPathName(), (m_dir / "sub/inner.ifg").c_str());
    EXPECT_EQ(dialog.GetFileName(), "inner.ifg");
    EXPECT_EQ(dialog.GetFileTitle(), "inner");
    EXPECT_EQ(dialog.GetFileExt(), "ifg");
}

TEST_F(FileDialogTest, OpenOfAMissingFileIsRefusedUntilAnExistingOneIsTyped) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "*.ifg|*.ifg||");
    dialog.m_ofn.lpstrInitialDir = m_dir.Path().c_str();
    Type("missing.ifg");
    Ok();
    Type("a.ifg");
    Ok();
    ASSERT_EQ(g_steps.Run(dialog), IDOK);
    auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("File not found"), std::string::npos);
    EXPECT_EQ(dialog.GetPathName(), (m_dir / "a.ifg").c_str());
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
    struct Case {
        const char *what;
        const char *typed;
        const char *defaultExt;
        int answer; // to the replace question, 0 when none is expected
        INT_PTR result;
        const char *chosen;
    };
    const Case cases[] = {
        {"new name gets the extension", "new", "*.txt", 0, IDOK, "new.txt"},
        {"\"*.*\" adds nothing", "plain", "*.*", 0, IDOK, "plain"},
        {"replacing confirmed", "a", "ifg", IDYES, IDOK, "a.ifg"},
        {"replacing refused keeps the dialog open", "a.ifg", "ifg", IDNO, IDCANCEL, ""},
    };
    for (const Case &c : cases) {
        plat::MessageBoxQueue::Clear();
        if (c.answer) plat::MessageBoxQueue::Push(c.answer);
        CFileDialog dialog(FALSE, c.defaultExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Ink (*.ifg)|*.ifg||");
        dialog.m_ofn.lpstrInitialDir = m_dir.Path().c_str();
        Type(c.typed);
        Ok();
        if (c.answer == IDNO)
            g_steps.Add(
                [](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
        EXPECT_EQ(g_steps.Run(dialog), c.result) << c.what;
        EXPECT_EQ(plat::MessageBoxQueue::Shown().size(), c.answer ? 1u : 0u) << c.what;
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetPathName(), (m_dir / c.chosen).c_str()) << c.what;
        }
    }
}

TEST_F(FileDialogTest, SeveralNamesWithMultipleSelection) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                       "*.ifg|*.ifg||");
    dialog.m_ofn.lpstrInitialDir = m_dir.Path().c_str();
    Type("\"a.ifg\" \"B.IFG\"");
    Ok();
    ASSERT_EQ(g_steps.Run(dialog), IDOK);
    POSITION position = dialog.GetStartPosition();
    std::vector<std::string> names;
    while (position)
        names.push_back(dialog.GetNextPathName(position).GetString());
    EXPECT_EQ(names, (std::vector<std::string>{m_dir / "a.ifg", m_dir / "B.IFG"}));
}

// A program's own words in place of the layer's, and the dialog centred over the window that
// opened it.
TEST_F(FileDialogTest, OpensCentredOverItsOwnerInTheWordsGiven) {
    const plat::ui::FileDialogWords before = plat::ui::GetFileDialogWords();
    plat::ui::FileDialogWords words;
    words.openCaption = "打开";
    words.fileName = "文件名:";
    words.openButton = "打开(&O)";
    words.fileMissing = "找不到文件 %s。";
    plat::ui::SetFileDialogWords(words);
    HWND owner = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 50, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "*.ifg|*.ifg||", CWnd::FromHandle(owner));
    dialog.m_ofn.lpstrInitialDir = m_dir.Path().c_str();
    RECT shown{};
    std::vector<std::string> texts;
    g_steps.Add([&](HWND d) {
        GetWindowRect(d, &shown);
        char text[64] = {};
        GetWindowText(d, text, sizeof text);
        texts.push_back(text);
        GetDlgItemText(d, IDOK, text, sizeof text);
        texts.push_back(text);
    });
    Type("missing.ifg");
    Ok();
    g_steps.Add([](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    EXPECT_EQ(g_steps.Run(dialog), IDCANCEL);
    plat::ui::SetFileDialogWords(before);
    EXPECT_EQ(texts, (std::vector<std::string>{"打开", "打开(&O)"}));
    const auto boxes = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "找不到文件 missing.ifg。");
    EXPECT_NEAR((shown.left + shown.right) / 2, 100 + 400, 1);
    EXPECT_NEAR((shown.top + shown.bottom) / 2, 50 + 300, 1);
    DestroyWindow(owner);
}

} // namespace
