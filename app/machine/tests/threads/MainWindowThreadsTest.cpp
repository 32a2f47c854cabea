// The main window with its real worker threads on the simulated printer (for the ThreadSanitizer
// stage): the device start reaches the ready state, the status poll runs, and the exit's shutdown
// thread brings the machine to rest while the poll is joined, all inside the window's modal loop.
#include "app/core/MsgBoxDlg.h"
#include "app/core/ToneSink.h"
#include "app/core/ZIRADlg.h"
#include "app/machine/tests/AppFixture.h"
#include "app/core/NetPrintThread.h"
#include "platform/ui/WinUser.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

using zira::test::AppOnSim;

class Silence : public zira::ToneSink {
public:
    void Start(int, int) override {}
    void Stop() override {}
};

// The test's side of the modal loop: a timer that closes the window once it is ready and the poll
// has gone round a few times, with a RIP's connection to the receiver left open in the middle of
// its request.
struct Closer {
    CZIRADlg *window = nullptr;
    CZIRAApp *app = nullptr;
    int readyTicks = 0;
    bool closed = false;
    int peer = -1;
};
Closer g_closer;

int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void CALLBACK CloseWhenReady(HWND, UINT, UINT_PTR, DWORD) {
    Closer &c = g_closer;
    if (c.closed || c.window->IsStartingUp()) return;
    if (++c.readyTicks < 20) return; // 20 ticks of 100 ms: the poll has run several cycles
    c.closed = true;
    if (zira::NetPrintThread *receiver = c.app->NetReceiver()) {
        c.peer = ConnectTo(receiver->Port());
        if (c.peer >= 0) send(c.peer, "half a request", 14, MSG_NOSIGNAL);
    }
    c.window->PostMessage(WM_CLOSE);
}

class MainWindowThreads : public AppOnSim {
protected:
    void SetUp() override {
        AppOnSim::SetUp();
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
    app->WriteProfileInt("NET", "Port", 0);
    app->WriteProfileString("NET", "Listen", "127.0.0.1");
    g_closer = Closer{&window, app.get()};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, CloseWhenReady);
    EXPECT_EQ(IDOK, window.DoModal());
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(g_closer.closed);
    EXPECT_EQ(1, window.ExitPictureMode());
    EXPECT_EQ(0, window.m_pollRunning.load());
    EXPECT_NE(0, app->m_ktx.GetCappingState());
    EXPECT_EQ(2u, plat::MessageBoxQueue::Shown().size());
    // The receiver ran from the end of the start-up and ended with the exit, closing the peer's
    // connection rather than waiting for the rest of its request.
    ASSERT_GE(g_closer.peer, 0);
    EXPECT_EQ(nullptr, app->NetReceiver());
    char c;
    const ssize_t r = recv(g_closer.peer, &c, 1, 0);
    EXPECT_TRUE(r == 0 || (r < 0 && errno == ECONNRESET)) << r;
    close(g_closer.peer);
}
