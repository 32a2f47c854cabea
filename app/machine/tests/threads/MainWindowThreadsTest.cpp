// The main window with its real worker threads on the simulated printer (for the ThreadSanitizer
// stage): the device start reaches the ready state, the status poll runs, and the exit's shutdown
// thread brings the machine to rest while the poll is joined, all inside the window's modal loop.
#include "app/core/MsgBoxDlg.h"
#include "app/core/ToneSink.h"
#include "app/core/ZIRADlg.h"
#include "app/machine/tests/AppFixture.h"
#include "platform/ui/WinUser.h"

namespace {

using zira::test::AppOnSim;

class Silence : public zira::ToneSink {
public:
    void Start(int, int) override {}
    void Stop() override {}
};

// The test's side of the modal loop: a timer that closes the window once it is ready and the poll
// has gone round a few times.
struct Closer {
    CZIRADlg *window = nullptr;
    int readyTicks = 0;
    bool closed = false;
};
Closer g_closer;

void CALLBACK CloseWhenReady(HWND, UINT, UINT_PTR, DWORD) {
    Closer &c = g_closer;
    if (c.closed || c.window->IsStartingUp()) return;
    if (++c.readyTicks < 20) return; // 20 ticks of 100 ms: the poll has run several cycles
    c.closed = true;
    c.window->PostMessage(WM_CLOSE);
}

class MainWindowThreads : public AppOnSim {
protected:
    void SetUp() override {
        AppOnSim::SetUp();
        // The device start homes the axes on its own thread: at ten times real time a loaded
        // machine could starve its waits long enough for the homing to fail.
        UseScaledTime(4);
        zira::SetMsgBoxPresenter(zira::QueuedMsgBox);
    }
    void TearDown() override {
        zira::SetMsgBoxPresenter(nullptr);
        AppOnSim::TearDown();
    }
};

} // namespace

TEST_F(MainWindowThreads, StartPollAndShutdownRunOnTheirThreads) {
    InstallBoard();
    StartApp();
    // The exit question: Yes; the capping question at the shutdown: Yes.
    plat::MessageBoxQueue::Push(IDYES);
    plat::MessageBoxQueue::Push(IDYES);
    Silence silence;
    CZIRADlg window;
    window.SetApp(app.get());
    window.SetToneSink(&silence);
    g_closer = Closer{&window};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, CloseWhenReady);
    EXPECT_EQ(IDOK, window.DoModal());
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(g_closer.closed);
    EXPECT_EQ(1, window.ExitPictureMode());
    EXPECT_EQ(0, window.m_pollRunning.load());
    EXPECT_NE(0, app->m_ktx.GetCappingState());
    EXPECT_EQ(2u, plat::MessageBoxQueue::Shown().size());
}
