// The network receiver against real peers on a free port: nc, the CUPS socket backend, and a
// client of the test's own for what the tools cannot do (a request in pieces, a stall, a hang-up
// in the middle of a job). The print side is the real spool reader on a thread of its own.
#include "app/core/NetPrintThread.h"
#include "app/core/tests/rip/RipTestSupport.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class Receiver : public ::testing::Test {
protected:
    void SetUp() override { riptest::PrivateSharedMemory(); }
    void TearDown() override {
        if (receiver) receiver->Stop();
    }

    // Starts the receiver on a free port; each accepted job starts a reader of the spool.
    void Start(int timeoutMs = 10000, std::string allow = "") {
        zira::NetReceiverSettings settings;
        settings.listen = "127.0.0.1";
        settings.port = 0;
        settings.allow = std::move(allow);
        settings.requestTimeoutMs = timeoutMs;
        receiver = std::make_unique<zira::NetPrintThread>(
            settings,
            [this](const tag_RIPCALL_REQUEST &request, zira::NetSpool &spool) -> LRESULT {
                std::lock_guard lock(m_lock);
                requests.push_back(request);
                if (!accept || !zira::ValidRipCallRequest(request) || !spool.BeginSpoolJob(request))
                    return 0;
                readers.push_back(std::make_unique<riptest::SpoolReader>());
                return 1;
            },
            [this](const std::string &text) {
                std::lock_guard lock(m_lock);
                messages.push_back(text);
            });
        ASSERT_TRUE(receiver->Start());
        ASSERT_GT(receiver->Port(), 0);
    }

    // Waits until the receiver has ended n connections.
    void WaitConnections(int n) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (receiver->ConnectionsEnded() < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(2ms);
        ASSERT_EQ(n, receiver->ConnectionsEnded());
    }

    int Connect() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(receiver->Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a));
        return fd;
    }
    static void Send(int fd, const std::string &bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += size_t(n);
        }
    }
    // Whether the receiver closed the connection (reads until the end, within 10 s).
    static bool ClosedByPeer(int fd) {
        timeval tv{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char c;
        const ssize_t r = recv(fd, &c, 1, 0);
        return r == 0 || (r < 0 && errno == ECONNRESET);
    }
    std::string Received(size_t index) {
        std::lock_guard lock(m_lock);
        return index < readers.size() ? readers[index]->Join() : std::string("(no job)");
    }
    std::string File(const std::string &bytes) { return folder.Write("job.prt", bytes); }

    plat::test::TempFolder folder;
    std::unique_ptr<zira::NetPrintThread> receiver;
    std::mutex m_lock;
    std::vector<tag_RIPCALL_REQUEST> requests;
    std::vector<std::unique_ptr<riptest::SpoolReader>> readers;
    std::vector<std::string> messages;
    std::atomic<bool> accept{true};
};

TEST_F(Receiver, ToolsSendJobsThatReachTheSpoolWhole) {
    Start();
    const std::string job = riptest::Job(riptest::Request(1000, 3000, 2)); // larger than the ring
    const std::string path = File(job);
    const std::string port = std::to_string(receiver->Port());
    ASSERT_EQ(0, riptest::Shell("nc -N 127.0.0.1 " + port + " < " + path));
    WaitConnections(1);
    EXPECT_TRUE(Received(0) == job);
    // The backend gives up on a printer that takes long to drain it: a job the ring holds. Its
    // back and side channels (descriptors 3 and 4 under the print server) are closed, as a test
    // runner may leave others open there.
    const std::string small = riptest::Job(riptest::Request(1000, 300, 2));
    const std::string smallPath = folder.Write("small.prt", small);
    ASSERT_EQ(0, riptest::Shell("DEVICE_URI=socket://127.0.0.1:" + port +
                                " /usr/lib/cups/backend/socket 1 user job 1 '' " + smallPath +
                                " >/dev/null 2>&1 3>&- 4>&-"));
    WaitConnections(2);
    EXPECT_TRUE(Received(1) == small);
    EXPECT_EQ(2, receiver->JobsStarted());
}

TEST_F(Receiver, ARequestInPiecesIsReadWhole) {
    Start();
    const std::string job = riptest::Job(riptest::Request(64, 10));
    const int fd = Connect();
    for (const auto &[from, n] : {std::pair{0, 5}, {5, 30}, {35, 13}}) {
        Send(fd, job.substr(size_t(from), size_t(n)));
        std::this_thread::sleep_for(20ms);
    }
    Send(fd, job.substr(48));
    shutdown(fd, SHUT_WR);
    EXPECT_TRUE(ClosedByPeer(fd));
    close(fd);
    WaitConnections(1);
    EXPECT_TRUE(Received(0) == job);
}

TEST_F(Receiver, ARefusedJobIsClosedAfterItsRequestAndLeavesTheSpoolAlone) {
    Start();
    accept = false;
    const tag_SPOOL_HEADER before = *receiver->Spool().Header();
    const std::string job = riptest::Job(riptest::Request(64, 10));
    const int fd = Connect();
    Send(fd, job);
    EXPECT_TRUE(ClosedByPeer(fd));
    close(fd);
    WaitConnections(1);
    EXPECT_EQ(0, receiver->JobsStarted());
    EXPECT_EQ(0, std::memcmp(&before, receiver->Spool().Header(), sizeof before));
    // An invalid request is refused the same way.
    accept = true;
    const int bad = Connect();
    Send(bad, riptest::Job(riptest::Request(64, 10)).substr(0, 8) + std::string(40, '\0'));
    EXPECT_TRUE(ClosedByPeer(bad));
    close(bad);
    WaitConnections(2);
    EXPECT_EQ(0, receiver->JobsStarted());
}

TEST_F(Receiver, AStalledOrVanishedPeerEndsItsJobAndTheNextIsServed) {
    Start(300);
    // Stalls within its request: closed at the time-out, no job.
    const int stall = Connect();
    Send(stall, std::string(20, 'x'));
    EXPECT_TRUE(ClosedByPeer(stall));
    close(stall);
    WaitConnections(1);
    EXPECT_EQ(0, receiver->JobsStarted());

    // Hangs up in the middle of its raster: the job ends with what came, marked finished.
    const std::string job = riptest::Job(riptest::Request(1000, 100));
    const int gone = Connect();
    Send(gone, job.substr(0, 30000));
    close(gone);
    WaitConnections(2);
    EXPECT_EQ(job.substr(0, 30000), Received(0));
    EXPECT_EQ(1u, receiver->Spool().Header()->finished);

    const int next = Connect();
    Send(next, job);
    shutdown(next, SHUT_WR);
    EXPECT_TRUE(ClosedByPeer(next));
    close(next);
    WaitConnections(3);
    EXPECT_TRUE(Received(1) == job);
    {
        std::lock_guard lock(m_lock);
        EXPECT_FALSE(messages.empty());
    }
}

// The program's exit stops the receiver whatever its peer does: one that keeps its connection
// open inside its request, and one whose job was taken but whose raster fills the ring while
// nothing reads it (the print has stopped) and the peer goes on sending.
TEST_F(Receiver, StoppingEndsAPeerMidRequestAndAJobThatFillsTheRing) {
    Start();
    const int quiet = Connect();
    Send(quiet, std::string(20, 'x'));
    receiver->Stop();
    EXPECT_TRUE(ClosedByPeer(quiet));
    close(quiet);
    EXPECT_EQ(0, receiver->JobsStarted());

    zira::NetReceiverSettings settings;
    settings.listen = "127.0.0.1";
    settings.port = 0;
    receiver = std::make_unique<zira::NetPrintThread>(
        settings,
        [](const tag_RIPCALL_REQUEST &request, zira::NetSpool &spool) -> LRESULT {
            return spool.BeginSpoolJob(request) ? 1 : 0; // taken, and no reader
        },
        nullptr);
    ASSERT_TRUE(receiver->Start());
    const int job = Connect();
    std::thread rip([job] { Send(job, riptest::Job(riptest::Request(1000, 6000, 2))); });
    std::atomic_ref<UINT64> written(receiver->Spool().Header()->bytesWritten);
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (written.load() < SPOOL_RING_SIZE && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(2ms);
    ASSERT_EQ(SPOOL_RING_SIZE, written.load()) << "the ring never filled";
    receiver->Stop();
    EXPECT_TRUE(ClosedByPeer(job)); // the sender's send fails and it ends
    rip.join();
    close(job);
    EXPECT_EQ(1, receiver->JobsStarted());
}

TEST_F(Receiver, PeersOutsideTheAllowListAreNotServed) {
    Start(10000, "10.1.2.3, 127.0.0.2");
    const int fd = Connect();
    Send(fd, riptest::Job(riptest::Request(64, 10)));
    EXPECT_TRUE(ClosedByPeer(fd));
    close(fd);
    WaitConnections(1);
    EXPECT_TRUE(requests.empty());
    in_addr local{};
    inet_pton(AF_INET, "127.0.0.1", &local);
    EXPECT_TRUE(zira::NetPrintThread::PeerAllowed("", local.s_addr));
    EXPECT_TRUE(zira::NetPrintThread::PeerAllowed("10.0.0.1,127.0.0.1", local.s_addr));
    EXPECT_FALSE(zira::NetPrintThread::PeerAllowed("nonsense", local.s_addr));
}

} // namespace
