#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { plat::MessageBoxQueue::Clear(); }
    void TearDown() override {
        plat::SetMessageBoxPresenter(nullptr);
        plat::MessageBoxQueue::Clear();
    }
};

TEST_F(MessageBoxTest, QueuedAnswersComeFirstThenTheDefaultButton) {
    plat::MessageBoxQueue::Push(IDNO);
    plat::MessageBoxQueue::Push(IDCANCEL);
    EXPECT_EQ(MessageBox(NULL, "Save?", "Editor", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox(NULL, "Really?", "Editor", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(NULL, "MAP FILE", "ExSpool", MB_OK), IDOK);

    auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Save?");
    EXPECT_EQ(shown[0].answer, IDNO);
    EXPECT_EQ(shown[2].text, "MAP FILE");
    EXPECT_EQ(shown[2].caption, "ExSpool");
    EXPECT_EQ(shown[2].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(shown[2].answer, IDOK);
}

TEST(MessageBoxDefault, IsTheBoxsDefaultButton) {
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
        {0xE, IDOK},                       // unknown kind of box
    };
    for (const Case &c : cases)
        EXPECT_EQ(plat::DefaultMessageBoxAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST_F(MessageBoxTest, PresenterAnswersAndLeavesZeroToTheQueue) {
    static int calls;
    calls = 0;
    plat::SetMessageBoxPresenter([](HWND, const char *text, const char *, UINT) {
        ++calls;
        return text[0] == 'A' ? IDRETRY : 0;
    });
    plat::MessageBoxQueue::Push(IDCANCEL);
    EXPECT_EQ(MessageBox(NULL, "Ask", NULL, MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(MessageBox(NULL, "Other", NULL, MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(calls, 2);
    auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].answer, IDRETRY);
    EXPECT_EQ(shown[0].caption, "Error");
}

TEST_F(MessageBoxTest, AfxMessageBoxIsCaptionedWithTheProgramName) {
    EXPECT_EQ(AfxMessageBox("Fiber Error"), IDOK);
    EXPECT_EQ(AfxMessageBox(57, MB_YESNO | MB_DEFBUTTON2), IDNO);
    auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "platform_tests");
    EXPECT_EQ(shown[1].text, "#57");
}

} // namespace
