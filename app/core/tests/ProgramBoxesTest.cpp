// The program's message boxes on a screen: a box asked through the platform (AfxMessageBox) is
// the program's skinned box, its buttons in the interface's language, owned by the window that
// asked, and answers with the button pressed.
#include "app/core/MsgBoxDlg.h"
#include "app/core/NumberedText.h"
#include "app/core/UiThread.h"
#include "app/core/WorkerQuestions.h"
#include "app/core/tests/CoreTestSupport.h"
#include "engine/print/PassQuestion.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

struct Seen {
    HWND host = nullptr;
    int press = 0;
    std::string picture;
    HWND owner = nullptr;
    std::vector<std::string> captions; // the buttons', left to right by id order asked
    std::vector<int> ids;
    bool done = false;
};
Seen g_seen;

HWND OpenBox() {
    for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w != g_seen.host && IsWindowVisible(w) && !(GetWindowLong(w, GWL_STYLE) & WS_CHILD))
            return w;
    return nullptr;
}

// From inside the box's modal loop: reads the buttons, pictures the box and presses one.
void CALLBACK ReadAndPress(HWND, UINT, UINT_PTR, DWORD) {
    if (g_seen.done) return;
    HWND box = OpenBox();
    if (!box) return;
    g_seen.done = true;
    plat::ui::test::PumpUntilIdle();
    g_seen.owner = GetWindow(box, GW_OWNER);
    for (int id : g_seen.ids) {
        char text[64] = "";
        if (HWND button = GetDlgItem(box, id)) GetWindowText(button, text, sizeof text);
        g_seen.captions.emplace_back(text);
    }
    coretest::Picture(box, g_seen.picture);
    plat::ui::test::Click(box, g_seen.press);
}

bool HasLatinLetter(const std::string &text) {
    for (char c : text)
        if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return false;
}

TEST(ProgramBoxes, EveryTypeIsTheSkinnedBoxWithTheInterfacesButtons) {
    // Captioned as the program's boxes are (its application object is not made here).
    plat::SetAppName("ZIRA");
    CDialog host;
    coretest::MakeHost(host, 700, 500);
    ::SetActiveWindow(host.GetSafeHwnd());
    zira::BindUiThreadIfNone();
    zira::InstallWorkerQuestions();
    const struct {
        UINT type;
        std::vector<int> ids;
        const char *picture;
    } cases[] = {
        {MB_OK | MB_ICONINFORMATION, {IDOK}, "program-box-ok"},
        {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, "program-box-okcancel"},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, "program-box-yesno"},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {IDYES, IDNO, IDCANCEL}, "program-box-yesnocancel"},
        {MB_RETRYCANCEL | MB_ICONQUESTION, {IDRETRY, IDCANCEL}, "program-box-retrycancel"},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, {IDABORT, IDRETRY, IDIGNORE}, "program-box-abort"},
    };
    for (const auto &c : cases) {
        g_seen = Seen();
        g_seen.host = host.GetSafeHwnd();
        g_seen.press = c.ids.back();
        g_seen.picture = c.picture;
        g_seen.ids = c.ids;
        const UINT_PTR timer = SetTimer(nullptr, 0, 5, ReadAndPress);
        const int answer = AfxMessageBox(ktx::PassNotReachedQuestion().c_str(), c.type);
        KillTimer(nullptr, timer);
        ASSERT_TRUE(g_seen.done) << c.picture;
        EXPECT_EQ(c.ids.back(), answer) << c.picture;
        EXPECT_EQ(host.GetSafeHwnd(), g_seen.owner)
            << c.picture << ": owned by the window that asked";
        ASSERT_EQ(c.ids.size(), g_seen.captions.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const CString expected = zira::LoadText(CMsgBoxDlg::CaptionOf(c.ids[i]));
            EXPECT_FALSE(expected.IsEmpty());
            EXPECT_EQ(std::string(expected.GetString()), g_seen.captions[i]) << c.picture;
            EXPECT_FALSE(HasLatinLetter(g_seen.captions[i]))
                << c.picture << ": " << g_seen.captions[i];
        }
    }
    plat::SetMessageBoxPresenter(nullptr);
    EXPECT_TRUE(host.IsWindowEnabled());
    host.DestroyWindow();
    plat::SetAppName(nullptr);
}

} // namespace
