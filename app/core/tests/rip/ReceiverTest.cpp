// The network receiver against real peers on a free port: nc, the CUPS socket backend, and a
// client of the test's own for what the tools cannot do (a request in pieces, a stall, a hang-up
// in the middle of a job). The print side is the real spool reader on a thread of its own.
#include "app/core/NetPrintThread.h"
#include "app/core/tests/rip/RipTestSupport.h"
#include "imgsrc/ExSpool.h"
#include "testsupport/JoinedThread.h"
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
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using plat::test::JoinedThread;

class Receiver : public ::testing::Test {
protected:
    void TearDown() override {
        if (receiver) receiver->Stop();
    }

    static zira::NetReceiverSettings Settings() {
        zira::NetReceiverSettings settings;
        settings.listen = "127.0.0.1";
        settings.port = 0;
        return settings;
    }

    // Starts the receiver; each accepted job starts a reader of the spool, whose end is the
    // job's end (printed when the reader had the whole job and `printed` holds).
    void Start(zira::NetReceiverSettings settings = Settings(), bool listening = true) {
        receiver = std::make_unique<zira::NetPrintThread>(
            settings,
            [this](const zira::RipJob &job) -> LRESULT {
                std::lock_guard lock(m_lock);
                requests.push_back(job.request);
                if (busy) return zira::kNetJobBusy;
                if (!accept || !zira::ValidRipCallRequest(job.request) ||
                    !job.spool->BeginSpoolJob(job.request))
                    return zira::kNetJobRefused;
                const size_t total = size_t(zira::RipCallTotal(job.request));
                readers.push_back(
                    std::make_unique<riptest::SpoolReader>([this, total](const std::string &bytes) {
                        receiver->JobEnded(printed && bytes.size() == total);
                    }));
                return zira::kNetJobStarted;
            },
            [this](const zira::Notice &message) {
                std::lock_guard lock(m_lock);
                messages.push_back(message.log);
            },
            [this](const zira::Notice &why) {
                std::lock_guard lock(m_lock);
                faults.push_back(why.log);
            },
            [this] { return ready.load(); },
            [this](const tag_RIPCALL_REQUEST &request) {
                std::lock_guard lock(m_lock);
                refused.push_back(request);
            });
        ASSERT_TRUE(receiver->Start());
        if (listening) {
            ASSERT_GT(receiver->Port(), 0);
        }
    }

    // A receiver whose print side reads at most a block of each job (kept in `blocks`) and ends
    // it printed: the rest of a longer raster is the receiver's to read past.
    static constexpr int kBlock = 1 << 20;
    void StartPrintingABlock(zira::NetReceiverSettings settings = Settings()) {
        receiver = std::make_unique<zira::NetPrintThread>(
            settings,
            [this](const zira::RipJob &asked) -> LRESULT {
                if (!asked.spool->BeginSpoolJob(asked.request)) return zira::kNetJobRefused;
                printing.push_back(std::make_unique<JoinedThread>([this] {
                    CExSpool spool;
                    std::string got(kBlock, '\0');
                    int n = 0;
                    if (spool.Open("", 1)) {
                        n = std::max(0, spool.Read(got.data(), kBlock));
                        spool.Close(SPOOL_STATE_IDLE);
                    }
                    got.resize(size_t(n));
                    {
                        std::lock_guard lock(m_lock);
                        blocks.push_back(got);
                    }
                    receiver->JobEnded(true);
                }));
                return zira::kNetJobStarted;
            },
            [this](const zira::Notice &message) {
                std::lock_guard lock(m_lock);
                messages.push_back(message.log);
            });
        ASSERT_TRUE(receiver->Start());
    }

    // Waits until the receiver has ended n connections.
    void WaitConnections(int n) {
        ASSERT_TRUE(WaitUntil([&] { return receiver->ConnectionsEnded() >= n; }));
        ASSERT_EQ(n, receiver->ConnectionsEnded());
    }
    static bool WaitUntil(const std::function<bool()> &condition) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!condition() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(2ms);
        return condition();
    }

    int Connect(int port = 0) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port ? port : receiver->Port()));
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
    // How the receiver ended the connection, waiting up to `limit` for it: "closed" (gently),
    // "reset", or "open".
    static std::string Ending(int fd, std::chrono::seconds limit = 10s) {
        timeval tv{limit.count(), 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char c;
        const ssize_t r = recv(fd, &c, 1, 0);
        if (r == 0) return "closed";
        if (r < 0 && errno == ECONNRESET) return "reset";
        return "open";
    }
    std::string Received(size_t index) {
        std::lock_guard lock(m_lock);
        return index < readers.size() ? readers[index]->Join() : std::string("(no job)");
    }
    size_t Asked() {
        std::lock_guard lock(m_lock);
        return requests.size();
    }
    std::string File(const std::string &bytes) { return folder.Write("job.prt", bytes); }
    // The lines told that hold `part`.
    std::vector<std::string> Told(const std::string &part) {
        std::lock_guard lock(m_lock);
        std::vector<std::string> lines;
        for (const std::string &m : messages)
            if (m.find(part) != std::string::npos) lines.push_back(m);
        return lines;
    }

    plat::test::TempFolder folder;
    std::unique_ptr<zira::NetPrintThread> receiver;
    std::mutex m_lock;
    std::vector<tag_RIPCALL_REQUEST> requests;
    std::vector<std::unique_ptr<riptest::SpoolReader>> readers;
    std::vector<std::string> messages;
    std::vector<std::string> faults;
    std::vector<tag_RIPCALL_REQUEST> refused; // by the receiver itself
    std::atomic<bool> accept{true};
    std::atomic<bool> busy{false};
    std::atomic<bool> printed{true};
    std::atomic<bool> ready{true};
    std::vector<std::string> blocks;                     // StartPrintingABlock's
    std::vector<std::unique_ptr<JoinedThread>> printing; // its print sides, the receiver's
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

// A second receiver of the session (another ZIRA, or another start in this one) finds the spool
// live: it says so, receives nothing, and leaves the first one's job in the ring as it was; the
// first goes on receiving.
TEST_F(Receiver, ASecondReceiverOfTheSessionLeavesTheLiveSpoolAlone) {
    Start();
    zira::NetSpool &live = receiver->Spool();
    const tag_RIPCALL_REQUEST half = riptest::Request(64, 100);
    const auto *bytes = reinterpret_cast<const char *>(live.Header());
    // The test writes and reads the spool under the lock the receiver's job call takes, so that
    // the receiver's later writes of the next job are ordered after these.
    std::unique_lock lock(m_lock);
    ASSERT_TRUE(live.BeginSpoolJob(half));
    const std::string part = riptest::Job(half).substr(48, 1000);
    ASSERT_EQ(1000, live.WriteSpool(part.data(), 1000));
    const std::string before(bytes, sizeof(tag_SPOOL_HEADER) + 48 + 1000);

    std::vector<std::string> said;
    zira::NetReceiverSettings settings;
    settings.listen = "127.0.0.1";
    settings.port = 0;
    zira::NetPrintThread second(
        settings, [](const zira::RipJob &) -> LRESULT { return 1; },
        [&](const zira::Notice &message) { said.push_back(message.log); });
    EXPECT_FALSE(second.Start());
    ASSERT_EQ(1u, said.size());
    EXPECT_NE(std::string::npos, said[0].find("held by another program of this session"))
        << said[0];
    EXPECT_NE(std::string::npos, said[0].find(SPOOL_MAPPING_NAME)) << said[0];
    EXPECT_EQ(0, second.Port());
    EXPECT_TRUE(std::string(bytes, before.size()) == before);

    // The first one's job ends, and the next is received whole.
    live.EndSpoolJob();
    lock.unlock();
    riptest::SpoolReader drain;
    EXPECT_EQ(1000u, drain.Join().size() - 48);
    const std::string job = riptest::Job(riptest::Request(1000, 30, 2));
    ASSERT_EQ(0, riptest::Shell("nc -N 127.0.0.1 " + std::to_string(receiver->Port()) + " < " +
                                File(job)));
    WaitConnections(1);
    EXPECT_TRUE(Received(0) == job);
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
    EXPECT_EQ("closed", Ending(fd));
    close(fd);
    WaitConnections(1);
    EXPECT_TRUE(Received(0) == job);
}

// A refused job is reset after its request: a sender still writing sees its write fail (the
// CUPS socket backend ends with a failure, so that the print server tries again or another
// printer of its class).
TEST_F(Receiver, ARefusedJobIsResetAfterItsRequestAndLeavesTheSpoolAlone) {
    Start();
    accept = false;
    const tag_SPOOL_HEADER before = *receiver->Spool().Header();
    const int fd = Connect();
    Send(fd, riptest::Job(riptest::Request(64, 10)));
    EXPECT_EQ("reset", Ending(fd));
    close(fd);
    WaitConnections(1);
    // Far more than the connection's buffers hold.
    const std::string big = folder.Write("big.prt", riptest::Job(riptest::Request(4000, 10000)));
    EXPECT_NE(0,
              riptest::Shell("DEVICE_URI=socket://127.0.0.1:" + std::to_string(receiver->Port()) +
                             " /usr/lib/cups/backend/socket 1 user job 1 '' " + big +
                             " >/dev/null 2>&1 3>&- 4>&-"));
    WaitConnections(2);
    EXPECT_EQ(0, receiver->JobsStarted());
    EXPECT_EQ(0, std::memcmp(&before, receiver->Spool().Header(), sizeof before));
    // An invalid request is refused the same way.
    accept = true;
    const int bad = Connect();
    Send(bad, riptest::Job(riptest::Request(64, 10)).substr(0, 8) + std::string(40, '\0'));
    EXPECT_EQ("reset", Ending(bad));
    close(bad);
    WaitConnections(3);
    EXPECT_EQ(0, receiver->JobsStarted());
}

// While the printer is busy the job waits unread, and so does the next sender behind it; once the
// printer is free both print, in order, and the tools end with success.
TEST_F(Receiver, ABusyPrinterKeepsItsSendersWaiting) {
    Start();
    busy = true;
    const std::string first = riptest::Job(riptest::Request(1000, 300, 2), 1);
    const std::string second = riptest::Job(riptest::Request(1000, 200, 2), 2);
    const std::string firstPath = folder.Write("first.prt", first);
    const std::string secondPath = folder.Write("second.prt", second);
    const std::string port = std::to_string(receiver->Port());
    std::atomic<int> firstStatus{-2}, secondStatus{-2};
    // Left early, the printer is freed: both jobs go through and the tools end (a single
    // queue's backend would try a closed port again for ever).
    const auto free = [&] { busy = false; };
    JoinedThread nc(
        [&] { firstStatus = riptest::Shell("nc -N 127.0.0.1 " + port + " < " + firstPath); }, free);
    ASSERT_TRUE(WaitUntil([&] { return Asked() >= 1; }));
    JoinedThread backend(
        [&] {
            secondStatus = riptest::Shell("DEVICE_URI=socket://127.0.0.1:" + port +
                                          " /usr/lib/cups/backend/socket 2 user job 1 '' " +
                                          secondPath + " >/dev/null 2>&1 3>&- 4>&-");
        },
        free);
    // Asked again and again while it waits: nothing was taken, nobody was let go.
    ASSERT_TRUE(WaitUntil([&] { return Asked() >= 4; }));
    EXPECT_EQ(-2, firstStatus.load());
    EXPECT_EQ(-2, secondStatus.load());
    EXPECT_EQ(0, receiver->JobsStarted());
    EXPECT_EQ(0, receiver->ConnectionsEnded());
    busy = false;
    nc.Join();
    backend.Join();
    EXPECT_EQ(0, firstStatus.load());
    EXPECT_EQ(0, secondStatus.load());
    EXPECT_TRUE(Received(0) == first);
    EXPECT_TRUE(Received(1) == second);
}

// Senders that arrive while a job is served, each on a connection of its own: their requests are
// read together once it has ended, and their jobs are served in the order they came.
TEST_F(Receiver, SendersThatArriveWhileAJobIsServedAreServedInTheirOrder) {
    Start();
    size_t served = 0;
    for (const int senders : {2, 3}) {
        SCOPED_TRACE(std::to_string(senders) + " senders");
        busy = true;
        const size_t asked = Asked();
        const std::string held = riptest::Job(riptest::Request(64, 10), 100);
        const int heldFd = Connect();
        Send(heldFd, held);
        shutdown(heldFd, SHUT_WR);
        ASSERT_TRUE(WaitUntil([&] { return Asked() > asked; }));
        std::vector<std::string> jobs;
        std::vector<int> fds;
        for (int i = 0; i < senders; ++i) {
            jobs.push_back(riptest::Job(riptest::Request(64 + 8 * UINT32(i), 10), unsigned(i)));
            fds.push_back(Connect());
            Send(fds.back(), jobs.back());
            shutdown(fds.back(), SHUT_WR);
        }
        busy = false;
        EXPECT_EQ("closed", Ending(heldFd));
        close(heldFd);
        EXPECT_TRUE(Received(served++) == held);
        for (int i = 0; i < senders; ++i) {
            EXPECT_EQ("closed", Ending(fds[size_t(i)])) << i;
            close(fds[size_t(i)]);
            EXPECT_TRUE(Received(served++) == jobs[size_t(i)]) << "sender " << i;
        }
    }
    EXPECT_EQ(7, receiver->JobsStarted());
}

// A job keeps its connection until it has ended: closed gently when it printed, reset when not.
TEST_F(Receiver, AJobsConnectionEndsWithItsJob) {
    Start();
    for (const bool print : {true, false}) {
        const std::string job = riptest::Job(riptest::Request(64, 10));
        printed = print;
        // The job's end is the reader's: none runs until the whole raster is in the ring.
        const int fd = Connect();
        Send(fd, job);
        shutdown(fd, SHUT_WR);
        EXPECT_EQ(print ? "closed" : "reset", Ending(fd)) << print;
        close(fd);
    }
    WaitConnections(2);
    EXPECT_EQ(2, receiver->JobsStarted());

    // No end yet: the connection stays, also once the raster is in and the sender has ended
    // its side.
    zira::NetReceiverSettings settings = Settings();
    receiver->Stop();
    receiver = std::make_unique<zira::NetPrintThread>(
        settings,
        [](const zira::RipJob &job) -> LRESULT {
            return job.spool->BeginSpoolJob(job.request) ? zira::kNetJobStarted
                                                         : zira::kNetJobRefused;
        },
        nullptr);
    ASSERT_TRUE(receiver->Start());
    const int fd = Connect();
    Send(fd, riptest::Job(riptest::Request(64, 10)));
    shutdown(fd, SHUT_WR);
    EXPECT_EQ("open", Ending(fd, 1s));
    receiver->JobEnded(true);
    EXPECT_EQ("closed", Ending(fd));
    close(fd);
}

// A print server's raw queue sends a job's copies on one connection, the file once for each, one
// after another (the CUPS socket backend does so for `lp -n 3`): each whole request that follows
// a printed job is a job of its own, received whole in turn. Bytes after a job that are no
// request are refused with a line that says so, and the connection is reset.
TEST_F(Receiver, JobsThatFollowAPrintedJobOnItsConnectionAreJobsOfTheirOwn) {
    Start();
    const std::string job = riptest::Job(riptest::Request(1000, 300, 2));
    const std::string port = std::to_string(receiver->Port());
    ASSERT_EQ(0, riptest::Shell("DEVICE_URI=socket://127.0.0.1:" + port +
                                " /usr/lib/cups/backend/socket 1 user job 3 '' " + File(job) +
                                " >/dev/null 2>&1 3>&- 4>&-"));
    WaitConnections(1);
    EXPECT_EQ(3, receiver->JobsStarted());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Received(i) == job) << i;

    // Two different jobs one after the other, and whole jobs with other bytes behind them.
    const std::string a = riptest::Job(riptest::Request(64, 10), 1);
    const std::string b = riptest::Job(riptest::Request(100, 20), 2);
    struct Case {
        const char *what;
        std::string after; // what follows job a
        const char *ending;
        size_t told; // the bytes the refusal tells; 0: none refused
    };
    const Case cases[] = {{"two jobs", b, "closed", 0},
                          {"a line of text", "not a job\n", "reset", 10},
                          {"48 bytes of no request", std::string(48, 'x'), "reset", 48},
                          {"a request cut short", b.substr(0, 20), "reset", 20}};
    size_t jobs = 3;
    int connections = 1;
    for (const Case &c : cases) {
        const int fd = Connect();
        Send(fd, a + c.after);
        shutdown(fd, SHUT_WR);
        EXPECT_EQ(c.ending, Ending(fd)) << c.what;
        close(fd);
        WaitConnections(++connections);
        EXPECT_TRUE(Received(jobs++) == a) << c.what;
        if (!c.told) {
            EXPECT_TRUE(Received(jobs++) == b) << c.what;
            continue;
        }
        EXPECT_EQ(int(jobs), receiver->JobsStarted()) << c.what;
        std::lock_guard lock(m_lock);
        ASSERT_FALSE(messages.empty()) << c.what;
        // The whole line, never cut at a buffer's end.
        EXPECT_EQ("Network receiver: the " + std::to_string(c.told) +
                      " bytes that followed a printed job on its connection are not a job "
                      "request; refused, the connection is reset",
                  messages.back());
    }
    EXPECT_EQ(int(jobs), receiver->JobsStarted());
}

// A job that ends without printing whole while its sender still writes its raster (the operator
// stopped the print, or the program ends): the connection is reset at once, with the rest of the
// raster unread, so that the sender's write fails rather than its job being taken for printed
// once it has sent everything; the log says so in words.
TEST_F(Receiver, AJobThatEndsWhileItsSenderStillWritesIsResetWithTheRestUnread) {
    // Far more than the ring and the connection's buffers hold.
    const tag_RIPCALL_REQUEST request = riptest::Request(4000, 16000);
    const size_t total = size_t(zira::RipCallTotal(request));
    for (const bool programEnds : {false, true}) {
        SCOPED_TRACE(programEnds ? "the program ends" : "the print was stopped");
        std::atomic<bool> readerGone{false};
        std::unique_ptr<JoinedThread> reader;
        receiver = std::make_unique<zira::NetPrintThread>(
            Settings(),
            [&](const zira::RipJob &job) -> LRESULT {
                if (!job.spool->BeginSpoolJob(job.request)) return zira::kNetJobRefused;
                // The print side reads a part and stops.
                reader = std::make_unique<JoinedThread>([&] {
                    CExSpool spool;
                    if (spool.Open("", 1)) {
                        std::vector<char> block(1 << 20);
                        spool.Read(block.data(), int(block.size()));
                        spool.Close(SPOOL_STATE_IDLE);
                    }
                    readerGone = true;
                });
                return zira::kNetJobStarted;
            },
            [this](const zira::Notice &message) {
                std::lock_guard lock(m_lock);
                messages.push_back(message.log);
            });
        ASSERT_TRUE(receiver->Start());
        std::atomic<size_t> sent{0};
        std::atomic<int> failure{0};
        std::atomic<bool> done{false};
        const int fd = Connect();
        JoinedThread sender(
            [&] {
                failure = riptest::SendJob(fd, request, total, sent);
                done = true;
            },
            [&] { receiver->Stop(); });
        ASSERT_TRUE(WaitUntil([&] { return readerGone.load(); }));
        // The job's end comes once the sender can write no more (or has written everything,
        // which the receiver must not let it do).
        for (size_t before = ~size_t{0}; !done && sent != before;) {
            before = sent;
            std::this_thread::sleep_for(500ms);
        }
        if (programEnds)
            receiver->Stop();
        else
            receiver->JobEnded(false);
        sender.Join();
        close(fd);
        EXPECT_LT(sent.load(), total);
        EXPECT_TRUE(failure == ECONNRESET || failure == EPIPE) << std::strerror(failure);
        receiver->Stop();
        reader.reset();
        std::lock_guard lock(m_lock);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(std::string::npos, messages.back().find("ended without printing whole"))
            << messages.back();
        EXPECT_NE(std::string::npos,
                  messages.back().find(" of " + std::to_string(total - 48) + " bytes"))
            << messages.back();
    }
}

// A job that did not print whole has its connection reset with what follows it unread (a print
// server's further copies): the log and the strip say how many bytes waited there, and whether
// they began with a whole job request.
TEST_F(Receiver, WhatWaitsUnreadBehindAJobThatDidNotPrintIsTold) {
    Start();
    printed = false;
    const std::string a = riptest::Job(riptest::Request(64, 10), 1);
    const std::string b = riptest::Job(riptest::Request(100, 20), 2);
    struct Case {
        const char *what;
        std::string after; // what follows job a, sent with it
        const char *told;  // the line's end; null: nothing told
    };
    const Case cases[] = {
        {"nothing", "", nullptr},
        {"a copy", b, "they begin with a whole job request (a further job or copy, not printed)"},
        {"a line of text", "not a job\n", "they do not begin with a whole job request"}};
    int connections = 0;
    for (const Case &c : cases) {
        {
            std::lock_guard lock(m_lock);
            messages.clear();
        }
        const int fd = Connect();
        Send(fd, a + c.after);
        shutdown(fd, SHUT_WR);
        EXPECT_EQ("reset", Ending(fd)) << c.what;
        close(fd);
        WaitConnections(++connections);
        EXPECT_TRUE(Received(size_t(connections - 1)) == a) << c.what;
        const std::vector<std::string> lines = Told("were not read");
        if (!c.told) {
            EXPECT_TRUE(lines.empty()) << c.what << ": " << lines[0];
            continue;
        }
        ASSERT_EQ(1u, lines.size()) << c.what;
        EXPECT_EQ("Network receiver: the " + std::to_string(c.after.size()) +
                      " bytes waiting behind a RIP's job that did not print whole were not read, "
                      "and its connection is reset: " +
                      c.told,
                  lines[0]);
    }
    EXPECT_EQ(3, receiver->JobsStarted());
}

// A job that printed without needing its whole raster: the rest still on its way is read past,
// every byte of it and no byte more, and the connection is closed gently (a sender told of a
// failure would send the printed job again).
TEST_F(Receiver, AJobPrintedBeforeItsRasterWasWholeReadsPastTheRestAndEndsGently) {
    // Far more than the ring and the connection's buffers hold.
    const std::string job = riptest::Job(riptest::Request(4000, 3000));
    // The print side reads a part, and its job has printed.
    StartPrintingABlock();
    const int fd = Connect();
    JoinedThread sender(
        [&] {
            Send(fd, job);
            shutdown(fd, SHUT_WR);
        },
        [&] { receiver->Stop(); });
    EXPECT_EQ("closed", Ending(fd, 30s));
    sender.Join();
    close(fd);
    WaitConnections(1);
    EXPECT_EQ(1, receiver->JobsStarted());
    receiver->Stop();
    printing.clear();
    std::lock_guard lock(m_lock);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A sender that pauses between its jobs on one connection (a copy sent a moment after the job
// before it has printed): the next job is waited for as a first request is, and taken, whether
// the job before printed whole or printed before its raster was whole (its rest read past). The
// connection is closed gently once the sender has ended its side.
TEST_F(Receiver, AJobSentAMomentAfterAPrintedOneOnItsConnectionIsTaken) {
    zira::NetReceiverSettings settings = Settings();
    settings.requestTimeoutMs = 60000; // far beyond the sender's pause
    struct Case {
        const char *what;
        tag_RIPCALL_REQUEST first;
    };
    // The print side reads at most a block of each job, and the job has printed.
    const Case cases[] = {{"printed whole", riptest::Request(64, 10)},
                          {"printed before its raster was whole", riptest::Request(4000, 3000)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StartPrintingABlock(settings);
        const std::string first = riptest::Job(c.first, 1);
        const std::string next = riptest::Job(riptest::Request(100, 20), 2);
        const int fd = Connect();
        JoinedThread sender([&] { Send(fd, first); }, [&] { receiver->Stop(); });
        sender.Join();
        // The sender pauses once the first job has printed: its connection is held meanwhile.
        ASSERT_TRUE(WaitUntil([&] {
            std::lock_guard lock(m_lock);
            return !blocks.empty();
        }));
        EXPECT_EQ("open", Ending(fd, 1s));
        Send(fd, next);
        shutdown(fd, SHUT_WR);
        EXPECT_EQ("closed", Ending(fd, 30s));
        close(fd);
        WaitConnections(1);
        EXPECT_EQ(2, receiver->JobsStarted());
        receiver->Stop();
        printing.clear();
        std::lock_guard lock(m_lock);
        ASSERT_EQ(2u, blocks.size());
        EXPECT_TRUE(blocks[0] == first.substr(0, blocks[0].size()));
        EXPECT_EQ(std::min<size_t>(first.size(), kBlock), blocks[0].size());
        EXPECT_TRUE(blocks[1] == next);
        EXPECT_TRUE(messages.empty()) << messages.front();
        messages.clear();
        blocks.clear();
    }
}

// A raster that stops arriving, or a connection that ends before the raster is whole, ends the
// job with a fault that tells how much arrived; the spool's job is marked finished, the
// connection reset, and the next job is served.
TEST_F(Receiver, AStalledOrCutOffRasterEndsItsJobWithAFault) {
    zira::NetReceiverSettings settings = Settings();
    settings.requestTimeoutMs = 300;
    settings.stallTimeoutMs = 300;
    Start(settings);
    // Stalls within its request: closed at the time-out, no job.
    const int stall = Connect();
    Send(stall, std::string(20, 'x'));
    EXPECT_EQ("reset", Ending(stall));
    close(stall);
    WaitConnections(1);
    EXPECT_EQ(0, receiver->JobsStarted());

    const std::string job = riptest::Job(riptest::Request(1000, 100));
    int connections = 1;
    for (const bool hangUp : {true, false}) {
        const int fd = Connect();
        Send(fd, job.substr(0, 30048));
        if (hangUp) close(fd);
        WaitConnections(++connections);
        EXPECT_EQ(job.substr(0, 30048), Received(size_t(connections - 2))) << hangUp;
        EXPECT_EQ(1u, receiver->Spool().Header()->finished);
        if (!hangUp) {
            EXPECT_EQ("reset", Ending(fd));
            close(fd);
        }
        std::lock_guard lock(m_lock);
        ASSERT_EQ(size_t(connections - 1), faults.size());
        EXPECT_NE(std::string::npos, faults.back().find("30000 of 100000 bytes")) << faults.back();
        EXPECT_NE(std::string::npos,
                  faults.back().find(hangUp ? "connection ended" : "stopped arriving"))
            << faults.back();
    }

    const int next = Connect();
    Send(next, job);
    shutdown(next, SHUT_WR);
    EXPECT_EQ("closed", Ending(next));
    close(next);
    WaitConnections(++connections);
    EXPECT_TRUE(Received(2) == job);
    std::lock_guard lock(m_lock);
    EXPECT_EQ(2u, faults.size());
}

// A printer that cannot print leaves the port: a sender's connection is refused, so that nc and
// the CUPS backend of a class's printer fail at once (the print server gives the job to the next
// printer of the class) and the backend of a single queue tries again until it gets through.
// Nothing reaches the job's start meanwhile; once the printer can print, the port is listened on
// again and the waiting backend's job is received whole.
TEST_F(Receiver, APrinterThatCannotPrintRefusesConnectionsUntilItCan) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(probe, reinterpret_cast<sockaddr *>(&a), sizeof a));
    socklen_t length = sizeof a;
    getsockname(probe, reinterpret_cast<sockaddr *>(&a), &length);
    close(probe);
    const std::string port = std::to_string(ntohs(a.sin_port));
    zira::NetReceiverSettings settings = Settings();
    settings.port = ntohs(a.sin_port);
    ready = false;
    Start(settings, false);
    EXPECT_EQ(0, receiver->Port());
    {
        std::lock_guard lock(m_lock);
        ASSERT_EQ(1u, messages.size());
        EXPECT_NE(std::string::npos, messages[0].find("not initialised")) << messages[0];
    }
    const std::string job = riptest::Job(riptest::Request(64, 10));
    const std::string path = File(job);
    const std::string backend =
        " /usr/lib/cups/backend/socket 1 user job 1 '' " + path + " >/dev/null 2>&1 3>&- 4>&-";
    std::atomic<int> queued{-2};
    // The queue's backend tries again until the printer is ready (made so when left early).
    JoinedThread queue(
        [&] { queued = riptest::Shell("DEVICE_URI=socket://127.0.0.1:" + port + backend); },
        [&] { ready = true; });
    EXPECT_NE(0, riptest::Shell("nc -N 127.0.0.1 " + port + " < " + path));
    EXPECT_NE(0, riptest::Shell("CLASS=zira DEVICE_URI=socket://127.0.0.1:" + port + backend));
    EXPECT_EQ(0u, Asked());
    EXPECT_EQ(-2, queued.load());

    ready = true;
    queue.Join();
    EXPECT_EQ(0, queued.load());
    EXPECT_EQ(settings.port, receiver->Port());
    EXPECT_TRUE(Received(0) == job);
    EXPECT_EQ(1, receiver->JobsStarted());
    std::lock_guard lock(m_lock);
    EXPECT_NE(std::string::npos, messages.back().find("listening on port " + port))
        << messages.back();
}

// A port another program holds at the start is tried again until it is free; the receiver says
// when it listens, and serves from then on.
TEST_F(Receiver, APortTakenAtTheStartIsTriedAgain) {
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr *>(&a), sizeof a));
    ASSERT_EQ(0, listen(holder, 1));
    socklen_t length = sizeof a;
    getsockname(holder, reinterpret_cast<sockaddr *>(&a), &length);
    const int port = ntohs(a.sin_port);
    zira::NetReceiverSettings settings = Settings();
    settings.port = port;
    settings.listenRetryMs = 50;
    Start(settings, false);
    EXPECT_EQ(0, receiver->Port());
    {
        std::lock_guard lock(m_lock);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(std::string::npos, messages[0].find("cannot be listened on")) << messages[0];
    }
    close(holder);
    // Told once it listens.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(m_lock);
        return messages.back().find("listening on port " + std::to_string(port)) !=
               std::string::npos;
    }));
    EXPECT_EQ(port, receiver->Port());
    const std::string job = riptest::Job(riptest::Request(64, 10));
    ASSERT_EQ(0, riptest::Shell("nc -N 127.0.0.1 " + std::to_string(port) + " < " + File(job)));
    EXPECT_TRUE(Received(0) == job);
}

// The program's exit stops the receiver whatever its peer does: one that keeps its connection
// open inside its request, and one whose job was taken but whose raster fills the ring while
// nothing reads it (the print has stopped) and the peer goes on sending.
TEST_F(Receiver, StoppingEndsAPeerMidRequestAndAJobThatFillsTheRing) {
    Start();
    const int quiet = Connect();
    Send(quiet, std::string(20, 'x'));
    receiver->Stop();
    EXPECT_NE("open", Ending(quiet));
    close(quiet);
    EXPECT_EQ(0, receiver->JobsStarted());

    receiver = std::make_unique<zira::NetPrintThread>(
        Settings(),
        [](const zira::RipJob &job) -> LRESULT {
            return job.spool->BeginSpoolJob(job.request) ? 1 : 0; // taken, and no reader
        },
        nullptr);
    ASSERT_TRUE(receiver->Start());
    // Made before the connection: the receiver gives a request 10 s to arrive, and making 7.5 MB
    // byte by byte takes seconds under ThreadSanitizer on a loaded computer.
    const std::string bytes = riptest::Job(riptest::Request(1000, 6000, 2));
    const int job = Connect();
    // The sender's send fails once the receiver has stopped.
    JoinedThread rip([job, &bytes] { Send(job, bytes); }, [&] { receiver->Stop(); });
    std::atomic_ref<UINT64> written(receiver->Spool().Header()->bytesWritten);
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (written.load() < SPOOL_RING_SIZE && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(2ms);
    ASSERT_EQ(SPOOL_RING_SIZE, written.load()) << "the ring never filled";
    receiver->Stop();
    EXPECT_NE("open", Ending(job)); // the sender's send fails and it ends
    rip.Join();
    close(job);
    EXPECT_EQ(1, receiver->JobsStarted());
}

// Whether the receiver still holds the connection: nothing to read and no end or reset yet.
bool StillOpen(int fd) {
    char c;
    const ssize_t r = recv(fd, &c, 1, MSG_DONTWAIT);
    return r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Peers that connect and send nothing, one that stalls inside its request and one that is cut off
// in it hold nobody back: a real job that comes after them all is received whole and printed
// while every idle one is still open, long before any of them reaches its time-out.
TEST_F(Receiver, IdlePeersHoldBackNoJob) {
    zira::NetReceiverSettings settings = Settings();
    settings.requestTimeoutMs = 60000;
    Start(settings);
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(Connect());
    const int stalled = Connect();
    Send(stalled, std::string(20, 'x'));
    const int cut = Connect();
    Send(cut, std::string(30, 'x'));
    close(cut);
    const std::string job = riptest::Job(riptest::Request(1000, 300, 2));
    ASSERT_EQ(0, riptest::Shell("timeout 60 nc -N 127.0.0.1 " + std::to_string(receiver->Port()) +
                                " < " + File(job)));
    EXPECT_TRUE(Received(0) == job);
    WaitConnections(2); // the job's, and the one cut off
    for (const int fd : idle)
        EXPECT_TRUE(StillOpen(fd));
    EXPECT_TRUE(StillOpen(stalled));
    {
        std::lock_guard lock(m_lock);
        ASSERT_EQ(1u, messages.size());
        EXPECT_NE(std::string::npos, messages[0].find("request did not arrive whole"))
            << messages[0];
    }
    // The next job is served as well; the idle ones are let go when the receiver stops.
    const std::string next = riptest::Job(riptest::Request(64, 10), 3);
    ASSERT_EQ(0, riptest::Shell("timeout 60 nc -N 127.0.0.1 " + std::to_string(receiver->Port()) +
                                " < " + File(next)));
    EXPECT_TRUE(Received(1) == next);
    receiver->Stop();
    for (const int fd : idle) {
        EXPECT_EQ("reset", Ending(fd));
        close(fd);
    }
    close(stalled);
}

// A flood of connections beyond the receiver's bound pushes out the ones that waited longest and
// the rest time out; the job behind them prints. The log and the strip are told once, and the
// rest summed up in one line.
TEST_F(Receiver, AFloodOfIdlePeersIsToldSummedUp) {
    zira::NetReceiverSettings settings = Settings();
    settings.maxWaiting = 8;
    settings.requestTimeoutMs = 2000;
    Start(settings);
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i)
        idle.push_back(Connect());
    const std::string job = riptest::Job(riptest::Request(64, 10));
    ASSERT_EQ(0, riptest::Shell("timeout 60 nc -N 127.0.0.1 " + std::to_string(receiver->Port()) +
                                " < " + File(job)));
    EXPECT_TRUE(Received(0) == job);
    WaitConnections(41);
    for (const int fd : idle) {
        EXPECT_EQ("reset", Ending(fd));
        close(fd);
    }
    ASSERT_EQ(1u, Told("did not arrive whole").size());
    receiver->Stop();
    const std::vector<std::string> lines = Told("did not arrive whole");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(40, riptest::SummedUp(lines)) << lines[0] << "\n" << lines[1];
}

// A burst of senders that end their connection right after the request (no raster) comes while
// a job is served, and a real job behind them: none of them is asked to start (each would have
// its task started only to be aborted, while the real job waited); each is reset, handed over for
// its record, and told summed up, and the real job is served next. (A job with some raster is
// started, and aborted for the rest: AStalledOrCutOffRasterEndsItsJobWithAFault.)
TEST_F(Receiver, JobsWhoseSendersEndedBeforeAnyRasterAreRefusedUnasked) {
    Start();
    busy = true;
    const std::string held = riptest::Job(riptest::Request(64, 10), 1);
    const int heldFd = Connect();
    Send(heldFd, held);
    shutdown(heldFd, SHUT_WR);
    ASSERT_TRUE(WaitUntil([&] { return Asked() >= 1; }));
    constexpr int kBurst = 50;
    const std::string request = riptest::Job(riptest::Request(64, 7)).substr(0, 48);
    std::vector<int> burst;
    for (int i = 0; i < kBurst; ++i) {
        burst.push_back(Connect());
        Send(burst.back(), request);
        shutdown(burst.back(), SHUT_WR);
    }
    const std::string real = riptest::Job(riptest::Request(100, 20), 2);
    const int realFd = Connect();
    Send(realFd, real);
    shutdown(realFd, SHUT_WR);
    for (const int fd : burst)
        ASSERT_TRUE(WaitUntil([&] { return riptest::EndTaken(fd); }));
    busy = false;
    EXPECT_EQ("closed", Ending(heldFd));
    EXPECT_EQ("closed", Ending(realFd));
    close(heldFd);
    close(realFd);
    for (const int fd : burst) {
        EXPECT_EQ("reset", Ending(fd));
        close(fd);
    }
    WaitConnections(kBurst + 2);
    EXPECT_EQ(2, receiver->JobsStarted());
    EXPECT_TRUE(Received(0) == held);
    EXPECT_TRUE(Received(1) == real);
    {
        std::lock_guard lock(m_lock);
        EXPECT_TRUE(faults.empty());
        for (const tag_RIPCALL_REQUEST &asked : requests)
            EXPECT_NE(7u, asked.lines);
        ASSERT_EQ(size_t(kBurst), refused.size());
        for (const tag_RIPCALL_REQUEST &r : refused)
            EXPECT_EQ(0, std::memcmp(&r, request.data(), sizeof r));
    }
    ASSERT_EQ(1u, Told("before any").size());
    receiver->Stop();
    const std::vector<std::string> lines = Told("before any");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Network receiver: a RIP's job is refused: its sender ended its connection before "
              "any of its raster arrived",
              lines[0]);
    EXPECT_EQ(kBurst, riptest::SummedUp(lines)) << lines[1];
}

TEST_F(Receiver, PeersOutsideTheAllowListAreNotServed) {
    zira::NetReceiverSettings settings = Settings();
    settings.allow = "10.1.2.3, 127.0.0.2";
    Start(settings);
    const int fd = Connect();
    Send(fd, riptest::Job(riptest::Request(64, 10)));
    // Reset at once: a reset that came before the send was told to the send, and the read then
    // finds the connection closed.
    EXPECT_NE("open", Ending(fd));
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
