// Workers that show a message box or add a strip message: the call runs on the user-interface
// thread, which owns the windows, while the worker waits for it.
#include "app/core/MsgBoxDlg.h"
#include "app/core/MsgCtrl.h"
#include "app/core/UiThread.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/CoreRes.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/ui/TestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

} // namespace
