#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr UINT kWork = WM_APP + 1;

std::atomic<int> workSeen{0};
std::atomic<int> exitSeen{0};
std::atomic<DWORD> workThread{0};

class CWorkerUiThread : public CWinThread {
    DECLARE_DYNCREATE(CWorkerUiThread)
public:
    BOOL InitInstance() override {
        // A window of its own, destroyed by the thread's end.
        m_window = uitest::MakeTopLevel();
        return TRUE;
    }
    int ExitInstance() override {
        ++exitSeen;
        return 7;
    }
    afx_msg void OnWork(WPARAM w, LPARAM) {
        workSeen += static_cast<int>(w);
        workThread = GetCurrentThreadId();
        if (w == 0) PostQuitMessage(0);
    }
    HWND m_window = nullptr;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CWorkerUiThread, CWinThread)

BEGIN_MESSAGE_MAP(CWorkerUiThread, CWinThread)
ON_THREAD_MESSAGE(kWork, OnWork)
END_MESSAGE_MAP()

TEST(WinApp, UserInterfaceThreadRunsItsThreadMessageMapUntilQuit) {
    workSeen = 0;
    exitSeen = 0;
    CWinThread *thread =
        AfxBeginThread(RUNTIME_CLASS(CWorkerUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    DWORD id = thread->m_nThreadID;
    thread->ResumeThread();
    EXPECT_TRUE(PostThreadMessage(id, kWork, 2, 0));
    EXPECT_TRUE(PostThreadMessage(id, kWork, 3, 0));
    EXPECT_TRUE(PostThreadMessage(id, kWork, 0, 0));
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(workSeen.load(), 5);
    EXPECT_EQ(workThread.load(), id);
    EXPECT_EQ(exitSeen.load(), 1);
    EXPECT_FALSE(IsWindow(static_cast<CWorkerUiThread *>(thread)->m_window));
    delete thread;
}

TEST(WinApp, WorkerThreadsAndNonThreadClassesAreRefused) {
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr);
    EXPECT_EQ(AfxBeginThread(static_cast<CRuntimeClass *>(nullptr)), nullptr);
}

class CMiniApp : public CWinApp {
public:
    CMiniApp() : CWinApp("Mini") {}
    BOOL InitInstance() override {
        m_pMainWnd = &m_main;
        m_main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0);
        // The operator closes the main window once the loop runs.
        m_main.PostMessage(WM_CLOSE);
        return TRUE;
    }
    int ExitInstance() override { return 3; }
    CWnd m_main;
};

// The application's boxes carry its name while it lives (the program's file name before and after).
TEST(WinApp, AfxMessageBoxIsCaptionedWithTheApplicationsName) {
    plat::MessageBoxQueue::Clear();
    {
        CWinApp app("Mini");
        EXPECT_EQ(AfxMessageBox("Asked"), IDOK);
    }
    EXPECT_EQ(AfxMessageBox("Asked"), IDOK);
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Mini");
    EXPECT_EQ(shown[1].caption, "platform_ui_tests");
    plat::MessageBoxQueue::Clear();
}

TEST(WinApp, DestroyingTheMainWindowEndsTheApplicationLoop) {
    CMiniApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_EQ(app.m_pszAppName, CString("Mini"));
    EXPECT_EQ(AfxWinMain(), 3);
    EXPECT_EQ(app.m_main.m_hWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace
