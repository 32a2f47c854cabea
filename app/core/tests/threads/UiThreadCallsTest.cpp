// Workers that show a message box or add a strip message: the call runs on the user-interface
// thread, which owns the windows, while the worker waits for it.
#include "app/core/MsgBoxDlg.h"
#include "app/core/MsgCtrl.h"
#include "app/core/NumberedText.h"
#include "app/core/UiThread.h"
#include "app/core/WorkerQuestions.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/CoreRes.h"
#include "engine/print/PassQuestion.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using plat::ui::test::PumpUntilIdle;

std::atomic<DWORD> g_titleThread{0};

bool RecordingSource(int code, CString &title) {
    g_titleThread = GetCurrentThreadId();
    title.Format("code %d", code);
    return true;
}

// Serves the calling (user-interface) thread's messages until done holds; false after a bound
// of real time, which only a hang reaches.
template <class Done> bool ServeUntil(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpUntilIdle();
    }
    return true;
}

TEST(UiThreadCalls, AMessageAddedByAWorkerIsAddedOnTheUiThread) {
    CDialog host;
    coretest::MakeHost(host, 400, 60);
    CMsgCtrl strip;
    ASSERT_TRUE(strip.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 24), &host));
    zira::SetErrorTitleSource(RecordingSource);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        strip.AddMessage(2, 77, nullptr);
        strip.AddMessage(1, 78, "second");
        done = true;
    });
    EXPECT_TRUE(ServeUntil([&] { return done.load(); }));
    worker.join();
    zira::SetErrorTitleSource(nullptr);
    EXPECT_EQ(g_titleThread.load(), GetCurrentThreadId());
    EXPECT_EQ(strip.GetMessageCount(), 2u);
    ASSERT_NE(strip.GetLastMessage(), nullptr);
    ASSERT_NE(strip.GetLastMessage()->previous, nullptr);
    EXPECT_EQ(strip.GetLastMessage()->previous->code, 77);
    EXPECT_EQ(strip.GetMessageText().str(), "second");
    strip.DestroyWindow();
    host.DestroyWindow();
}

// Answers the box from inside its modal loop on the user-interface thread: No.
std::atomic<DWORD> g_boxThread{0};
void CALLBACK AnswerNo(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindow("#32770", nullptr);
    if (!box || !IsWindowVisible(box) || g_boxThread) return;
    g_boxThread = GetWindowThreadProcessId(box, nullptr);
    PostMessage(box, WM_COMMAND, IDNO, 0);
}

TEST(UiThreadCalls, ABoxShownByAWorkerRunsOnTheUiThreadAndAnswersTheWorker) {
    std::atomic<int> answer{0};
    std::atomic<bool> done{false};
    g_boxThread = 0; // answered once a run: a second run in the process answers again
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, AnswerNo);
    std::thread worker([&] {
        answer = ShowMsgBox(IDS_MSGBOX_OK, MB_YESNO | MB_ICONQUESTION);
        done = true;
    });
    EXPECT_TRUE(ServeUntil([&] { return done.load(); }));
    worker.join();
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_boxThread.load(), GetCurrentThreadId());
    EXPECT_EQ(answer.load(), IDNO);
}

// The print manager's question from its own thread: the box is the user-interface thread's,
// centred over the main window and above it, in the interface's language, painted by that
// thread's loop while the worker waits, and the operator's click answers the worker, as often as
// it asks. The checks and the clicks run from a timer inside the box's modal loop.
struct QuestionSteps {
    HWND main = nullptr;
    std::vector<int> presses;
    size_t next = 0;
    bool busy = false;
};
QuestionSteps g_question;

HWND OpenQuestion() {
    for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w != g_question.main && IsWindowVisible(w) && !(GetWindowLong(w, GWL_STYLE) & WS_CHILD))
            return w;
    return nullptr;
}

void CALLBACK CheckAndAnswerQuestion(HWND, UINT, UINT_PTR, DWORD) {
    QuestionSteps &q = g_question;
    HWND box = q.busy || q.next >= q.presses.size() ? nullptr : OpenQuestion();
    if (!box) return;
    q.busy = true;
    PumpUntilIdle();
    EXPECT_EQ(GetWindowThreadProcessId(box, nullptr), GetCurrentThreadId());
    EXPECT_EQ(GetWindow(box, GW_OWNER), q.main);
    EXPECT_TRUE(GetWindowLong(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowEnabled(q.main)) << "the box is modal over the main window";
    const auto *shownBox = dynamic_cast<CMsgBoxDlg *>(CWnd::FromHandlePermanent(box));
    EXPECT_NE(shownBox, nullptr) << "the program's skinned box";
    const CString question = zira::LoadText(IDS_ASK_PASS_NOT_REACHED);
    EXPECT_FALSE(question.IsEmpty());
    if (shownBox) {
        EXPECT_STREQ(question.GetString(), shownBox->GetText().GetString());
    }
    RECT b, m;
    GetWindowRect(box, &b);
    GetWindowRect(q.main, &m);
    EXPECT_NEAR((b.left + b.right) / 2, (m.left + m.right) / 2, 1);
    EXPECT_NEAR((b.top + b.bottom) / 2, (m.top + m.bottom) / 2, 1);
    // What the screen gets of it, as its loop painted it: the face, the text and the buttons,
    // not a black rectangle.
    plat::ui::PictureCopy shown;
    EXPECT_TRUE(plat::ui::CopyPicture(box, 0, &shown));
    EXPECT_EQ(shown.width, b.right - b.left);
    std::map<uint32_t, size_t> colours;
    for (uint32_t p : shown.pixels)
        ++colours[p & 0xFFFFFF];
    size_t face = 0;
    for (const auto &[colour, count] : colours)
        face = std::max(face, count);
    EXPECT_LT(colours[0] * 10, shown.pixels.size());
    // The skinned box: its face, then its title bar, buttons and icon.
    EXPECT_GT(face * 3, shown.pixels.size()) << "its face colour the largest part";
    // The program's skinned box, its buttons in the interface's language.
    for (int id : {IDRETRY, IDCANCEL}) {
        char text[64] = "";
        GetWindowText(GetDlgItem(box, id), text, sizeof text);
        const CString expected = zira::LoadText(CMsgBoxDlg::CaptionOf(id));
        EXPECT_FALSE(expected.IsEmpty());
        EXPECT_STREQ(expected.GetString(), text);
    }
    if (q.next == 0) coretest::Picture(box, "worker-question");
    EXPECT_TRUE(plat::ui::test::Click(box, q.presses[q.next++]));
    q.busy = false;
}

TEST(UiThreadCalls, AWorkersQuestionIsShownCentredOverTheMainWindowAndAnswered) {
    // The device trace, which keeps the question in English.
    plat::test::TempFolder drive;
    setenv("ZIRA_DRIVE_D", drive.Path().c_str(), 1);
    CDialog main;
    coretest::MakeHost(main, 900, 600);
    main.SetWindowPos(nullptr, 200, 100, 900, 600, SWP_NOZORDER);
    ::SetActiveWindow(main.GetSafeHwnd());
    g_question = QuestionSteps{main.GetSafeHwnd(), {IDRETRY, IDCANCEL}};
    zira::InstallWorkerQuestions();
    // Captioned as the program's boxes are (its application object is not made here).
    plat::SetAppName("ZIRA");
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, CheckAndAnswerQuestion);
    std::vector<int> answers;
    std::atomic<bool> done{false};
    std::thread printThread([&] {
        // Asked again after Retry, as the print manager does until the operator gives up.
        for (int a = 0; a != IDCANCEL && answers.size() < 3;) {
            a = ktx::AskPassNotReached(1980);
            answers.push_back(a);
        }
        done = true;
    });
    EXPECT_TRUE(ServeUntil([&] { return done.load(); }));
    printThread.join();
    KillTimer(nullptr, timer);
    plat::SetMessageBoxPresenter(nullptr);
    plat::SetAppName(nullptr);
    EXPECT_EQ(answers, (std::vector<int>{IDRETRY, IDCANCEL}));
    EXPECT_EQ(g_question.next, 2u);
    EXPECT_TRUE(main.IsWindowEnabled());
    main.DestroyWindow();
    std::ifstream trace(drive / "veklogo.txt");
    std::stringstream traced;
    traced << trace.rdbuf();
    unsetenv("ZIRA_DRIVE_D");
    const std::string english = ktx::kPassNotReachedEnglish;
    const std::string line = "CODE:1980  ->" + english;
    EXPECT_NE(traced.str().find(line), std::string::npos) << traced.str();
    EXPECT_NE(traced.str().find(line, traced.str().find(line) + 1), std::string::npos)
        << "traced each time it was asked";
}

} // namespace
