// Jobs from RIPs on the simulated printer: the task a request makes, its reports and refusals,
// and whole jobs sent over TCP by nc into the receiver and printed through the spool.
#include "app/core/Automation.h"
#include "app/core/NetPrintThread.h"
#include "app/core/NetSpool.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/RipCallRequest.h"
#include "app/core/RecordField.h"
#include "app/core/RipCallTask.h"
#include "app/core/RunningRipJob.h"
#include "app/core/UiThread.h"
#include "app/core/tests/rip/RipTestSupport.h"
#include "app/machine/tests/PrintFixture.h"
#include "app/machine/CanvasCheck.h"
#include "app/machine/CanvasPicture.h"
#include "records/PrtModeParam.h"
#include "platform/FileMapping.h"
#include "records/Units.h"
#include "testsupport/JoinedThread.h"
#include "testsupport/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <filesystem>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using plat::test::JoinedThread;
using zira::test::PrintOnSim;
using namespace std::chrono_literals;

// Runs a shell command (a RIP's tool); its exit status.
int Shell(const std::string &command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RipCallPassCount, TheRuleOfThePrintMode) {
    tag_RIPCALL_REQUEST r{};
    r.yDpi = 600;
    r.xDpi = 720;
    auto mode = [](INT32 w3, INT32 w8, float w9, INT32 w16) {
        tag_PRTMODE_PARAM m{};
        auto *words = reinterpret_cast<BYTE *>(&m);
        std::memcpy(words + 12, &w3, 4);
        std::memcpy(words + 32, &w8, 4);
        std::memcpy(words + 36, &w9, 4);
        std::memcpy(words + 64, &w16, 4);
        const INT32 varnish = 3, cure = 1;
        std::memcpy(words + 88, &varnish, 4);
        std::memcpy(words + 92, &cure, 4);
        return m;
    };
    struct Case {
        const char *what;
        UINT32 xDpi;
        tag_PRTMODE_PARAM m;
        UINT32 passes, varnish;
    };
    // v = trunc((600 + 100) / 300) = 2.
    const Case cases[] = {
        {"factor", 720, mode(0, 2, 1.5f, 0), 6, 3},
        {"doubled above 500 dpi", 720, mode(0, 1, 1.0f, 1), 4, 3},
        {"not doubled at 500 dpi", 500, mode(0, 1, 1.0f, 1), 2, 3},
        {"fixed by word 3", 720, mode(8, 2, 1.5f, 1), 8, 0},
    };
    for (const Case &c : cases) {
        r.xDpi = c.xDpi;
        UINT32 varnish = 0, cure = 0;
        EXPECT_EQ(c.passes, zira::RipCallPassCount(r, 300.0f, &c.m, &varnish, &cure)) << c.what;
        EXPECT_EQ(c.varnish, varnish) << c.what;
    }
    EXPECT_EQ(2u, zira::RipCallPassCount(r, 300.0f, nullptr, nullptr, nullptr));
}

class RipOnSim : public PrintOnSim {
protected:
    void TearDown() override {
        if (app) app->StopNetReceiver();
        PrintOnSim::TearDown();
    }
    // The raster print file, at the printer's resolutions (the print mode's mask is made for
    // them): its first 48 bytes are the request a RIP sends.
    std::string RasterJob(const char *name) {
        return plat::test::TempFolder::Read(
            folder.Raster(name, 64, kLines, 5, 1, int(app->m_param.xDpi), int(app->m_param.yDpi)));
    }
    static tag_RIPCALL_REQUEST RequestOf(const std::string &job) {
        tag_RIPCALL_REQUEST r;
        std::memcpy(&r, job.data(), sizeof r);
        return r;
    }
    // The raster behind the request into the spool, and the job to its end.
    void Feed(zira::NetSpool &spool, const std::string &job) {
        size_t at = 48;
        while (at < job.size()) {
            const int n = spool.WriteSpool(job.data() + at, int(job.size() - at));
            ASSERT_GT(n, 0);
            at += size_t(n);
        }
        spool.EndSpoolJob();
        Pump();
    }
    // Runs this (the user-interface) thread's messages until done() holds: the engine's to the
    // application, the others to their windows (what other threads hand over to this one).
    bool Serve(const std::function<bool()> &done, std::chrono::seconds limit = 120s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_KTX_NOTIFY)
                    app->OnKtxEvent(msg.wParam, msg.lParam);
                else
                    DispatchMessage(&msg);
            }
            Sleep(5);
        }
        return true;
    }
    // The receiver of the program on a free port of this machine, its jobs started on this
    // thread as the main window starts them (`before` runs there first).
    void StartReceiver(std::function<void()> before = {}) {
        app->WriteProfileInt("NET", "Port", 0);
        app->WriteProfileString("NET", "Listen", "127.0.0.1");
        ASSERT_TRUE(app->StartNetReceiver([this, before](const zira::RipJob &job) {
            LRESULT answer = 0;
            zira::CallOnUiThread([&] {
                if (before) before();
                answer = zira::StartRipCallTask(*app, job);
            });
            return answer;
        }));
    }
    // A connection of the test's own to the receiver.
    int ConnectToReceiver() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(app->NetReceiver()->Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a));
        return fd;
    }
    // The dots of the job printed through a spool of the test's own, without the receiver.
    std::vector<boardsim::Dot> PrintedDirectly(const std::string &job) {
        zira::NetSpool spool;
        EXPECT_TRUE(spool.CreateNetSpool());
        EXPECT_TRUE(app->StartRipCallTask({RequestOf(job), &spool}));
        Feed(spool, job);
        return Dots();
    }
    // What ends a sender's nc at once when the test leaves before its job has ended (its join
    // would otherwise wait for a print nobody serves).
    std::function<void()> StopReceiver() {
        return [this] { app->StopNetReceiver(); };
    }
    std::string Nc(const std::string &path) const {
        return "nc -N 127.0.0.1 " + std::to_string(app->NetReceiver()->Port()) + " < " + path;
    }
    // One call of the automation service from another process (dbus-send), this thread serving
    // meanwhile: the reply's values.
    std::string Call(const std::string &method, const std::string &args = "") {
        std::string reply;
        std::atomic<bool> done{false};
        JoinedThread client([&] {
            FILE *out = popen(("dbus-send --session --print-reply=literal --reply-timeout=20000 "
                               "--dest=OKLAN.Application /OKLAN/Application "
                               "OKLAN.IOKLANApplication." +
                               method + " " + args + " 2>&1")
                                  .c_str(),
                              "r");
            char line[256];
            while (out && std::fgets(line, sizeof line, out))
                reply += line;
            if (out) pclose(out);
            done = true;
        });
        Serve([&] { return done.load(); }, std::chrono::seconds(600));
        client.Join();
        std::string words;
        std::istringstream in(reply);
        for (std::string w; in >> w;)
            words += (words.empty() ? "" : " ") + w;
        return words;
    }
    // The canvas's dots, placed from the first line the job printed.
    std::vector<boardsim::Dot> Dots() {
        std::vector<boardsim::Dot> dots = board->GetMachine().CanvasDots();
        LONG top = dots.empty() ? 0 : dots[0].y;
        for (const auto &d : dots)
            top = std::min(top, d.y);
        for (auto &d : dots)
            d.y -= top;
        std::sort(dots.begin(), dots.end());
        return dots;
    }
};

TEST_F(RipOnSim, RequestsMakeTheirTasksAndReportThem) {
    Start();
    if (HasFatalFailure()) return;
    zira::NetSpool spool;
    ASSERT_TRUE(spool.CreateNetSpool());
    const std::string job = RasterJob("rip.prt");
    const tag_PRINT_PARAM &p = app->m_param;

    // A request with its own id and origin: the application's ids are left alone.
    tag_RIPCALL_REQUEST own = RequestOf(job);
    own.signature = zira::kRipCallWithOrigin;
    own.taskId = 77;
    own.originX = 125;
    own.originY = 300;
    const UINT32 next = app->GetNextTaskID();
    ASSERT_TRUE(app->StartRipCallTask({own, &spool})) << testing::PrintToString(screen.calls);
    tag_PRINT_TASKITEM t = *app->m_currentTask.load();
    EXPECT_EQ(77u, t.taskId);
    EXPECT_FLOAT_EQ(12.5f, t.originX);
    EXPECT_FLOAT_EQ(30.0f, t.originY);
    EXPECT_STREQ("RIP CALL", t.taskName);
    EXPECT_EQ(0u, t.layers[0].sourceKind);
    EXPECT_EQ(1u, t.layerCount);
    EXPECT_EQ(0x8000u, t.taskFlags & 0xFFFFu);
    EXPECT_EQ(UINT32(p.xSpeedLevel) & 7u, (t.taskFlags >> 17) & 7u);
    EXPECT_EQ(0, std::memcmp(&t.imageInfo, &own, 36));
    EXPECT_EQ(1, t.imageInfo.bitsPerPixel);
    EXPECT_EQ(UINT32(app->m_headCfgMan.GetHeader()->maxFireFrequency), t.frequencyLimit);
    EXPECT_FLOAT_EQ(float(ktx::DotsToMm(64, p.xDpi)), t.cropRight);
    EXPECT_FLOAT_EQ(float(ktx::DotsToMm(kLines, p.yDpi)), t.cropBottom);
    EXPECT_EQ(p.xDpi, t.xResolution);
    EXPECT_EQ(app->m_ripPrintMode, t.printMode);
    EXPECT_EQ(zira::RipCallPassCount(own, p.yDpi, app->m_ripPrintMode, nullptr, nullptr),
              t.passCount);
    Feed(spool, job);
    EXPECT_EQ(next, app->GetNextTaskID());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{77, 0}, {77, 3}}), answered->reports);
    ASSERT_EQ(1u, screen.records.size());
    EXPECT_EQ(0u, screen.records[0].result);
    EXPECT_GT(board->GetMachine().TotalDrops(), 0u);
    // No row of the job list was touched.
    EXPECT_TRUE(screen.rows.empty());

    // A plain request: the current origin, and an id of the application's.
    answered->reports.clear();
    const FLOAT originX = p.printOriginX, originY = p.printOriginY;
    const tag_RIPCALL_REQUEST plain = RequestOf(job);
    ASSERT_TRUE(app->StartRipCallTask({plain, &spool}));
    t = *app->m_currentTask.load();
    EXPECT_EQ(next, t.taskId);
    EXPECT_EQ(next + 1, app->GetNextTaskID());
    EXPECT_EQ(originX, t.originX);
    EXPECT_EQ(originY, t.originY);
    // Refused while it prints: the RIP hears of the refused job.
    tag_RIPCALL_REQUEST second = own;
    second.taskId = 99;
    const tag_SPOOL_HEADER before = *spool.Header();
    EXPECT_FALSE(app->StartRipCallTask({second, &spool}));
    EXPECT_EQ(0, std::memcmp(&before, spool.Header(), sizeof before));
    Feed(spool, job);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{int(next), 0}, {99, 4}, {int(next), 3}}),
              answered->reports);

    // Width 0 passes the request's check (its own bits per pixel stand), but the print side
    // cannot open such a raster: refused by the print manager and reported aborted.
    answered->reports.clear();
    tag_RIPCALL_REQUEST noWidth = own;
    noWidth.width = 0;
    EXPECT_FALSE(app->StartRipCallTask({noWidth, &spool}));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{77, 4}}), answered->reports);
    EXPECT_FALSE(app->m_printing.load());
    // Recorded as every aborted job of a RIP is: failed, nothing printed.
    ASSERT_EQ(3u, screen.records.size());
    EXPECT_EQ(77u, screen.records[2].task.taskId);
    EXPECT_EQ(zira::kRecordFailed, screen.records[2].result);
    EXPECT_EQ(0u, screen.records[2].passesPrinted);
    // A grey request (two bits a pixel) is limited by the heads' grey firing capacity, at the
    // machine's resolution over the request's.
    tag_PrintHeadCfg *header = app->m_headCfgMan.GetHeader();
    header->grayFireFrequency = header->maxFireFrequency + 1000;
    tag_RIPCALL_REQUEST grey = noWidth;
    grey.bitsPerPixel = 2;
    grey.xDpi = 360;
    EXPECT_FALSE(app->StartRipCallTask({grey, &spool}));
    EXPECT_EQ(2, app->m_printRecord.task.imageInfo.bitsPerPixel);
    EXPECT_EQ(UINT32(double(header->grayFireFrequency) * p.xDpi / 360),
              app->m_printRecord.task.frequencyLimit);
    // A raster of 10 GB announced: the print manager does not take it, and the job is recorded,
    // reported and told as aborted.
    answered->reports.clear();
    const size_t recordsBefore = screen.records.size();
    tag_RIPCALL_REQUEST huge = own;
    huge.taskId = 78;
    huge.lines = UINT32((10ull << 30) / (UINT64(huge.bytesPerRow) * huge.rowsPerLine));
    EXPECT_FALSE(app->StartRipCallTask({huge, &spool}));
    EXPECT_LT(app->TaskStartResult(), 0);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{78, 4}}), answered->reports);
    ASSERT_EQ(recordsBefore + 1, screen.records.size());
    EXPECT_EQ(78u, screen.records.back().task.taskId);
    EXPECT_EQ(zira::kRecordFailed, screen.records.back().result);
    ASSERT_FALSE(screen.texts.empty());
    EXPECT_NE(std::string::npos, screen.texts.back().find("78"));
    spool.EndSpoolJob();

    // Requests no raster can have are refused before anything starts.
    answered->reports.clear();
    for (auto change : {+[](tag_RIPCALL_REQUEST &r) { r.xDpi = 0; },
                        +[](tag_RIPCALL_REQUEST &r) { r.rowsPerLine = 0; },
                        +[](tag_RIPCALL_REQUEST &r) { r.width = 1000; }}) {
        tag_RIPCALL_REQUEST bad = own;
        bad.taskId = 5;
        change(bad);
        EXPECT_FALSE(app->StartRipCallTask({bad, &spool}));
    }
    EXPECT_FALSE(app->m_printing.load());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 4}, {5, 4}, {5, 4}}), answered->reports);
}

// The receiver of the program with the job's start on this (the user-interface) thread, as the
// main window has it; nc is the RIP. The job prints as when written into the spool
// directly; a job sent while one prints waits for it and prints after it, and each nc ends
// when its job has printed.
TEST_F(RipOnSim, JobsSentOverTcpPrintAsTheirRaster) {
    Start();
    if (HasFatalFailure()) return;
    zira::BindUiThread();
    const std::string job = RasterJob("net.prt");
    const std::string path = folder / "net.prt";
    const std::vector<boardsim::Dot> direct = PrintedDirectly(job);
    ASSERT_FALSE(direct.empty());
    const uint64_t drops = board->GetMachine().TotalDrops();
    StartReceiver();
    for (int round = 0; round < 2; ++round) {
        board->GetMachine().ClearCanvas();
        std::atomic<int> status{-1};
        JoinedThread rip([&] { status = Shell(Nc(path)); }, StopReceiver());
        ASSERT_TRUE(Serve([&] { return status >= 0; })) << round;
        rip.Join();
        EXPECT_EQ(0, status.load());
        // nc ended once its job had printed.
        EXPECT_FALSE(app->m_printing.load());
        EXPECT_EQ(direct, Dots()) << round;
    }

    board->GetMachine().ClearCanvas();
    answered->reports.clear();
    std::atomic<int> first{-1}, second{-1};
    JoinedThread one([&] { first = Shell(Nc(path)); }, StopReceiver());
    ASSERT_TRUE(Serve([&] { return app->m_printing.load() != 0; }));
    JoinedThread two([&] { second = Shell(Nc(path)); }, StopReceiver());
    ASSERT_TRUE(Serve([&] { return first >= 0 && second >= 0; }));
    one.Join();
    two.Join();
    EXPECT_EQ(0, first.load());
    EXPECT_EQ(0, second.load());
    EXPECT_EQ(2 * drops, board->GetMachine().TotalDrops());
    ASSERT_EQ(4u, answered->reports.size());
    EXPECT_EQ(3, answered->reports[1].second);
    EXPECT_EQ(3, answered->reports[3].second);
    EXPECT_EQ(4, app->NetReceiver()->JobsStarted());
    for (const std::string &text : screen.texts)
        EXPECT_EQ(std::string::npos, text.find("refused")) << text;
    app->StopNetReceiver();
    zira::UnbindUiThread();
}

// A raw queue of a print server sends a job's copies on one connection, the file once for each
// (the CUPS socket backend for `lp -n`): each copy is a job of its own, recorded, reported and
// printed in turn dot for dot as the job alone, and the backend ends with success once the last
// has printed.
TEST_F(RipOnSim, TheCopiesSentOnOneConnectionEachPrintDotForDot) {
    Start();
    if (HasFatalFailure()) return;
    zira::BindUiThread();
    const std::string job = RasterJob("copies.prt");
    const std::string path = folder / "copies.prt";
    const std::vector<boardsim::Dot> direct = PrintedDirectly(job);
    ASSERT_FALSE(direct.empty());
    // Each job's dots are taken as the next one starts: the canvas then holds only the last one's.
    std::vector<std::vector<boardsim::Dot>> printed;
    StartReceiver([&] {
        if (board->GetMachine().CanvasDots().empty()) return;
        printed.push_back(Dots());
        board->GetMachine().ClearCanvas();
    });
    const std::string port = std::to_string(app->NetReceiver()->Port());
    for (const int copies : {2, 3}) {
        board->GetMachine().ClearCanvas();
        printed.clear();
        answered->reports.clear();
        const size_t records = screen.records.size();
        std::atomic<int> status{-1};
        JoinedThread queue(
            [&] {
                status =
                    Shell("DEVICE_URI=socket://127.0.0.1:" + port +
                          " /usr/lib/cups/backend/socket 1 user job " + std::to_string(copies) +
                          " '' " + path + " >/dev/null 2>&1 3>&- 4>&-");
            },
            StopReceiver());
        ASSERT_TRUE(Serve([&] { return status >= 0; })) << copies;
        queue.Join();
        EXPECT_EQ(0, status.load()) << copies;
        printed.push_back(Dots());
        ASSERT_EQ(size_t(copies), printed.size());
        for (int i = 0; i < copies; ++i)
            EXPECT_EQ(direct, printed[size_t(i)]) << copies << " copies, copy " << i;
        ASSERT_EQ(records + size_t(copies), screen.records.size());
        for (size_t i = records; i < screen.records.size(); ++i)
            EXPECT_EQ(0u, screen.records[i].result) << copies;
        ASSERT_EQ(size_t(2 * copies), answered->reports.size());
        for (size_t i = 1; i < answered->reports.size(); i += 2)
            EXPECT_EQ(3, answered->reports[i].second) << copies;
    }
    EXPECT_EQ(5, app->NetReceiver()->JobsStarted());
    app->StopNetReceiver();
    zira::UnbindUiThread();
}

// RIPs that send a job's request with their id and end their connection with no raster, in a
// burst while a job prints, and a real job behind them: none of them starts a task or leaves a
// print record; each is reported aborted under its id, as every refused job is, and the strip
// tells them summed up rather than one line each. The real job prints next.
TEST_F(RipOnSim, JobsWithoutRasterStartNoTaskAndAreReportedAsRefused) {
    Start();
    if (HasFatalFailure()) return;
    zira::BindUiThread();
    const std::string path = folder / "real.prt";
    const tag_RIPCALL_REQUEST real = RequestOf(RasterJob("real.prt"));
    // The first job's start waits until the burst has come and each of its senders' ends has
    // been taken: their requests are read together once that job has printed.
    std::atomic<bool> asked{false}, sent{false};
    const auto until = [](const std::function<bool()> &done) {
        for (const auto end = std::chrono::steady_clock::now() + 60s;
             !done() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(2ms);
    };
    StartReceiver([&] {
        asked = true;
        until([&] { return sent.load(); });
    });
    answered->reports.clear();
    const size_t records = screen.records.size();
    constexpr int kBurst = 20;
    std::atomic<int> first{-1}, last{-1};
    JoinedThread one([&] { first = Shell(Nc(path)); }, StopReceiver());
    std::unique_ptr<JoinedThread> two;
    JoinedThread rips(
        [&] {
            std::vector<int> burst;
            until([&] { return asked.load(); });
            for (int i = 0; i < kBurst; ++i) {
                tag_RIPCALL_REQUEST request = real;
                request.signature = zira::kRipCallWithOrigin;
                request.taskId = UINT32(500 + i);
                burst.push_back(ConnectToReceiver());
                send(burst.back(), &request, sizeof request, MSG_NOSIGNAL);
                shutdown(burst.back(), SHUT_WR);
            }
            two = std::make_unique<JoinedThread>([&] { last = Shell(Nc(path)); }, StopReceiver());
            for (const int fd : burst)
                until([fd] { return riptest::EndTaken(fd); });
            sent = true;
            for (const int fd : burst)
                close(fd);
        },
        [&] { asked = true; });
    ASSERT_TRUE(Serve([&] { return first >= 0 && last >= 0; }));
    one.Join();
    rips.Join();
    if (two) two->Join();
    EXPECT_EQ(0, first.load());
    EXPECT_EQ(0, last.load());
    EXPECT_EQ(2, app->NetReceiver()->JobsStarted());
    ASSERT_EQ(records + 2, screen.records.size());
    for (size_t i = records; i < screen.records.size(); ++i)
        EXPECT_EQ(0u, screen.records[i].result);
    for (int i = 0; i < kBurst; ++i)
        EXPECT_EQ(1, std::count(answered->reports.begin(), answered->reports.end(),
                                std::pair<int, int>{500 + i, 4}))
            << 500 + i;
    EXPECT_EQ(size_t(kBurst + 4), answered->reports.size());
    const auto told = [&] {
        std::vector<std::string> lines;
        for (const std::string &text : screen.texts)
            if (text.find("before any of") != std::string::npos) lines.push_back(text);
        return lines;
    };
    EXPECT_EQ(1u, told().size()) << testing::PrintToString(screen.texts);
    // The rest are told summed up, at the latest when the receiver ends.
    app->StopNetReceiver();
    EXPECT_TRUE(Serve([&] { return riptest::SummedUp(told()) >= kBurst; }, 30s));
    EXPECT_EQ(kBurst, riptest::SummedUp(told())) << testing::PrintToString(told());
    zira::UnbindUiThread();
}

// The operator stops a RIP's job while its sender still writes the raster: the connection is
// reset at once, with the rest of the raster unread, so that the sender's write fails (a print
// server's queue tries the job again instead of marking it completed). The job is recorded
// stopped and reported aborted, and the strip and the log say what happened to the connection.
TEST_F(RipOnSim, AJobStoppedWhileItsSenderStillWritesFailsTheSender) {
    Start();
    if (HasFatalFailure()) return;
    zira::BindUiThread();
    StartReceiver();
    // Far more than the ring and the connection's buffers hold, as wide as the machine prints
    // (a long one does not fit its bed).
    tag_RIPCALL_REQUEST request = RequestOf(RasterJob("long.prt"));
    request.width = std::min<INT32>(16384, INT32(app->m_param.carriageWindowWidth)) & ~7;
    request.bytesPerRow = UINT32(request.width) / 8;
    request.lines = UINT32((64u << 20) / (request.bytesPerRow * request.rowsPerLine));
    const size_t total = size_t(zira::RipCallTotal(request));
    const int fd = ConnectToReceiver();
    std::atomic<size_t> sent{0};
    std::atomic<int> failure{-1};
    JoinedThread sender([&] { failure = riptest::SendJob(fd, request, total, sent); },
                        StopReceiver());
    const size_t records = screen.records.size();
    ASSERT_TRUE(Serve([&] { return app->m_passesPrinted.load() >= 1; }))
        << testing::PrintToString(screen.texts);
    answered->answers.push_back(IDYES);
    EXPECT_TRUE(app->StopPrintTask(TRUE));
    // The machine's time goes on while the job's end message waits here: the print side stops
    // reading, and the sender then can write no more (or writes everything, which the receiver
    // must not let it do once the print has stopped reading).
    std::atomic_ref<UINT32> state(app->NetReceiver()->Spool().Header()->state);
    const auto waitMachine = [](std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until)
            Sleep(20);
    };
    const auto reading = [&] {
        const UINT32 now = state.load();
        return now == SPOOL_STATE_STARTED || now == SPOOL_STATE_READING;
    };
    for (int i = 0; i < 600 && reading() && failure < 0; ++i)
        waitMachine(100ms);
    EXPECT_FALSE(reading());
    for (size_t before = ~size_t{0}; failure < 0 && sent != before;) {
        before = sent;
        waitMachine(500ms);
    }
    ASSERT_TRUE(Serve([&] { return failure >= 0 && !app->m_printing; }));
    sender.Join();
    close(fd);
    EXPECT_LT(sent.load(), total);
    EXPECT_TRUE(failure == ECONNRESET || failure == EPIPE) << std::strerror(failure);
    ASSERT_EQ(records + 1, screen.records.size());
    EXPECT_EQ(zira::kRecordStopped, screen.records.back().result);
    ASSERT_FALSE(answered->reports.empty());
    EXPECT_EQ(4, answered->reports.back().second);
    EXPECT_TRUE(Serve(
        [&] {
            return std::any_of(screen.texts.begin(), screen.texts.end(), [](const std::string &t) {
                return t.find("ended without printing whole") != std::string::npos;
            });
        },
        10s))
        << testing::PrintToString(screen.texts);
    app->StopNetReceiver();
    zira::UnbindUiThread();
}

// A printer left not initialised (its origin not found at the start) would take a RIP's job only
// to abort it while the sender, having sent everything, took it for printed: the receiver takes
// no connection until the printer is initialised, tells the strip why, and then prints.
TEST_F(RipOnSim, ANotInitialisedPrinterTakesNoConnectionUntilItIs) {
    Start();
    if (HasFatalFailure()) return;
    zira::BindUiThread();
    app->m_printerInitialised = 0;
    StartReceiver();
    EXPECT_EQ(0, app->NetReceiver()->Port());
    // The strip says why (the receiver tells it from its own thread).
    EXPECT_TRUE(Serve(
        [&] {
            return std::any_of(screen.texts.begin(), screen.texts.end(), [](const std::string &t) {
                return t.find("not initialised") != std::string::npos;
            });
        },
        10s))
        << testing::PrintToString(screen.texts);
    app->m_printerInitialised = 1;
    ASSERT_TRUE(Serve([&] { return app->NetReceiver()->Port() > 0; }));
    const std::string path = folder / "net.prt";
    RasterJob("net.prt");
    std::atomic<int> status{-1};
    JoinedThread rip([&] { status = Shell(Nc(path)); }, StopReceiver());
    ASSERT_TRUE(Serve([&] { return status >= 0; }));
    rip.Join();
    EXPECT_EQ(0, status.load());
    EXPECT_FALSE(Dots().empty());
    EXPECT_EQ(1, app->NetReceiver()->JobsStarted());
    app->StopNetReceiver();
    zira::UnbindUiThread();
}

// A RIP's job in the print mode of RIP jobs (one pass over each band) on the default machine:
// traced back from the canvas as scripts/run --check traces it, every pixel lands once, where
// the raster has it, and nothing else does.
TEST_F(RipOnSim, AJobLandsDotForDot) {
    Start();
    if (HasFatalFailure()) return;
    const std::string raster = folder.Raster(
        "dots.prt", 64, kLines, 5, 1, int(app->m_param.xDpi), int(app->m_param.yDpi),
        [](int line, int plane, int i) {
            return plane == 4 ? BYTE(0) : BYTE((line * 37 + plane * 101 + i * 13) * 0x9D >> 3);
        });
    const std::string job = plat::test::TempFolder::Read(raster);
    zira::NetSpool spool;
    ASSERT_TRUE(spool.CreateNetSpool());
    ASSERT_TRUE(app->StartRipCallTask({RequestOf(job), &spool}));
    Feed(spool, job);
    const zira::machine::TracedCanvas canvas =
        zira::machine::TraceCanvas(board->GetMachine().CanvasDots());
    EXPECT_EQ(1, canvas.linesPerPitch);
    EXPECT_EQ(1u, app->m_ripPrintMode ? zira::RecordWord<UINT32>(*app->m_ripPrintMode, 12) : 0u);
    std::string verdict;
    EXPECT_TRUE(zira::machine::CanvasShowsRaster(canvas, raster, verdict)) << verdict;
}

// Each job's record tells its own passes. A RIP job started after a longer one that printed
// whole keeps, from its start, a record (what a kill of the program would leave) with none of
// the earlier job's passes, area or result; ended before its first pass, it is recorded so.
TEST_F(RipOnSim, AJobEndedBeforeItsFirstPassHasNoPassOfTheJobBefore) {
    Start();
    if (HasFatalFailure()) return;
    zira::NetSpool spool;
    ASSERT_TRUE(spool.CreateNetSpool());
    const std::string longer = plat::test::TempFolder::Read(folder.Raster(
        "long.prt", 64, 3 * kLines, 5, 1, int(app->m_param.xDpi), int(app->m_param.yDpi)));
    ASSERT_TRUE(app->StartRipCallTask({RequestOf(longer), &spool}));
    Feed(spool, longer);
    ASSERT_EQ(1u, screen.records.size());
    const tag_PRINT_RECORD before = screen.records.back();
    ASSERT_EQ(0u, before.result);
    ASSERT_GT(before.passesPrinted, 0u);

    ASSERT_TRUE(app->StartRipCallTask({RequestOf(RasterJob("short.prt")), &spool}));
    std::string error;
    const std::optional<tag_PRINT_RECORD> kept = zira::TakeRunningRipJob(folder.Path(), &error);
    ASSERT_TRUE(kept) << error;
    EXPECT_NE(before.task.taskId, kept->task.taskId);
    EXPECT_EQ(UINT32(app->m_totalPasses.load()), kept->totalPasses);
    EXPECT_LT(kept->totalPasses, before.totalPasses);
    EXPECT_EQ(0u, kept->passesPrinted);
    EXPECT_EQ(0u, kept->result);
    EXPECT_EQ(0.0f, kept->printedArea);
    EXPECT_EQ(0.0f, kept->printedLength);

    app->m_ktx.StopPrint();
    spool.EndSpoolJob();
    Pump();
    ASSERT_EQ(2u, screen.records.size());
    EXPECT_EQ(kept->task.taskId, screen.records.back().task.taskId);
    EXPECT_EQ(0u, screen.records.back().passesPrinted);
}

// A raster cut off by its sender, early or with only its end missing, or one that stops
// arriving, ends its job aborted: recorded failed, reported "N" (4), the strip saying how much
// of it came; fewer dots land than the whole job's. The receiver then serves the next job.
TEST_F(RipOnSim, ARasterCutOffOrStalledEndsItsJobAborted) {
    Start();
    if (HasFatalFailure()) return;
    zira::BindUiThread();
    const std::string job = RasterJob("cut.prt");
    app->WriteProfileInt("NET", "StallTimeoutMs", 1000);
    StartReceiver();
    const size_t raster = job.size() - 48;
    struct Case {
        const char *what;
        size_t sent; // bytes of the raster
        bool hangUp;
    };
    const Case cases[] = {{"cut early", raster / 3, true},
                          {"cut at its end", raster - 10, true},
                          {"stalled", raster - 10, false}};
    std::vector<uint64_t> drops;
    for (const Case &c : cases) {
        board->GetMachine().ClearCanvas();
        answered->reports.clear();
        screen.texts.clear();
        const size_t records = screen.records.size();
        const int fd = ConnectToReceiver();
        ASSERT_EQ(ssize_t(48 + c.sent), send(fd, job.data(), 48 + c.sent, MSG_NOSIGNAL));
        if (c.hangUp) close(fd);
        ASSERT_TRUE(Serve([&] { return screen.records.size() > records && !app->m_printing; }))
            << c.what;
        if (!c.hangUp) close(fd);
        drops.push_back(board->GetMachine().TotalDrops());
        EXPECT_EQ(zira::kRecordFailed, screen.records.back().result & zira::kRecordFailed)
            << c.what;
        ASSERT_EQ(2u, answered->reports.size()) << c.what;
        EXPECT_EQ(4, answered->reports[1].second) << c.what;
        const std::string told =
            std::to_string(c.sent) + " of " + std::to_string(raster) + " bytes";
        EXPECT_TRUE(std::any_of(screen.texts.begin(), screen.texts.end(),
                                [&](auto &t) {
                                    return t.find(told) != std::string::npos &&
                                           t.find("aborted") != std::string::npos;
                                }))
            << c.what << ": " << testing::PrintToString(screen.texts);
    }
    // The next job prints whole.
    board->GetMachine().ClearCanvas();
    answered->reports.clear();
    std::atomic<int> status{-1};
    JoinedThread rip([&] { status = Shell(Nc(folder / "cut.prt")); }, StopReceiver());
    ASSERT_TRUE(Serve([&] { return status >= 0; }));
    rip.Join();
    EXPECT_EQ(0, status.load());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{answered->reports[0].first, 0},
                                                {answered->reports[0].first, 3}}),
              answered->reports);
    EXPECT_EQ(0u, screen.records.back().result);
    // Fewer dots than the whole job's landed: none past what came.
    const uint64_t whole = board->GetMachine().TotalDrops();
    EXPECT_LT(drops[0], whole);
    for (uint64_t d : drops)
        EXPECT_LE(d, whole);
    app->StopNetReceiver();
    zira::UnbindUiThread();
}

// A session folder without the spool's room: the spool's pages would take it only when the
// raster is written into them, and a write that found the folder full killed the program. On a
// small file system of the test's own (where the test may mount one; else with a failure put in
// place of the folder's room), a job sent then is refused: the strip and the log name the folder
// and its free room, the job is recorded failed and reported aborted, its sender's connection
// is reset, and the program goes on; once the room is there, the next job prints. On the small
// file system the spool then keeps its room when the folder fills up to its last byte.
TEST_F(RipOnSim, AFullSessionFolderRefusesTheJobAndTheNextPrints) {
    plat::test::SmallFileSystem small(16u << 20);
    std::optional<plat::test::ScopedEnv> session;
    if (small.Mounted()) session.emplace("XDG_RUNTIME_DIR", small.Path());
    Start();
    if (HasFatalFailure()) return;
    zira::BindUiThread();
    const std::string path = folder / "full.prt";
    const std::string job = RasterJob("full.prt");
    bool room = false;
    if (small.Mounted()) {
        ASSERT_TRUE(small.Fill(1u << 20));
        StartReceiver();
    } else {
        StartReceiver();
        app->NetReceiver()->Spool().SetCommitCall([&](HANDLE, UINT64) {
            SetLastError(ERROR_DISK_FULL);
            return room;
        });
    }
    const std::string spoolFolder =
        std::filesystem::path(app->NetReceiver()->Spool().Path()).parent_path().string();
    ASSERT_FALSE(spoolFolder.empty());

    std::string ending;
    JoinedThread rip(
        [&] {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(app->NetReceiver()->Port()));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            std::string how = "no connection";
            if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
                const bool sent = send(fd, job.data(), job.size(), MSG_NOSIGNAL) > 0;
                char c;
                const ssize_t r = recv(fd, &c, 1, 0);
                how = (!sent || (r < 0 && errno == ECONNRESET)) ? "reset"
                      : r == 0                                  ? "closed"
                                                                : "open";
            }
            close(fd);
            ending = how;
        },
        StopReceiver());
    ASSERT_TRUE(Serve([&] { return !screen.records.empty(); }));
    rip.Join();
    EXPECT_EQ("reset", ending);
    EXPECT_EQ(zira::kRecordFailed, screen.records.back().result);
    ASSERT_EQ(1u, answered->reports.size());
    EXPECT_EQ(4, answered->reports[0].second);
    EXPECT_TRUE(std::any_of(screen.texts.begin(), screen.texts.end(), [&](const std::string &t) {
        return t.find(spoolFolder) != std::string::npos &&
               t.find(std::to_string(SPOOL_MAPPING_SIZE)) != std::string::npos;
    })) << testing::PrintToString(screen.texts);
    EXPECT_FALSE(app->m_printing.load());

    // Room again: the next job prints.
    small.Unfill();
    room = true;
    answered->reports.clear();
    for (bool fullAfter : {false, true}) {
        if (fullAfter && !small.Mounted()) break;
        // Full to its last byte: the spool keeps the room it has taken.
        if (fullAfter) {
            ASSERT_TRUE(small.Fill(0));
        }
        board->GetMachine().ClearCanvas();
        std::atomic<int> status{-1};
        JoinedThread next([&] { status = Shell(Nc(path)); }, StopReceiver());
        ASSERT_TRUE(Serve([&] { return status >= 0; })) << fullAfter;
        next.Join();
        EXPECT_EQ(0, status.load()) << fullAfter;
        EXPECT_EQ(0u, screen.records.back().result) << fullAfter;
        EXPECT_FALSE(Dots().empty()) << fullAfter;
    }
    app->StopNetReceiver();
    zira::UnbindUiThread();
}

} // namespace

namespace {

// A private session bus for the test: its daemon's address in DBUS_SESSION_BUS_ADDRESS.
class PrivateBus {
public:
    PrivateBus() {
        FILE *out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        char line[512] = "";
        if (out && std::fgets(line, sizeof line, out)) m_address = Trim(line);
        if (out && std::fgets(line, sizeof line, out)) m_pid = std::atoi(line);
        if (out) pclose(out);
        setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    }
    ~PrivateBus() {
        if (m_pid > 0) kill(m_pid, SIGTERM);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    bool Ok() const { return !m_address.empty() && m_pid > 0; }
    static std::string Trim(std::string text) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        return text;
    }

private:
    std::string m_address;
    int m_pid = 0;
};

} // namespace

// A RIP in another process drives a job through the automation service: the request in its
// shared memory, the raster in the spool it filled, the calls by dbus-send. The calls are
// answered on this (the user-interface) thread while it handles the engine messages.
TEST_F(RipOnSim, TheAutomationServiceOnAPrivateBus) {
    Start();
    if (HasFatalFailure()) return;
    {
        // No bus: automation is off with a strip message, and the program goes on.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        EXPECT_FALSE(app->CreateAutomationObject());
        EXPECT_TRUE(screen.Called("status 1 1"));
    }
    PrivateBus bus;
    ASSERT_TRUE(bus.Ok());
    zira::BindUiThread();
    ASSERT_TRUE(app->CreateAutomationObject());
    auto call = [this](const std::string &method, const std::string &args = "") {
        return Call(method, args);
    };
    // Without the application object the X resolution is 360.
    EXPECT_EQ(360, zira::COKLANDlgAutoProxy(nullptr).GetMaxPrinterXDPI());
    const tag_PRINT_PARAM &p = app->m_param;
    EXPECT_EQ("boolean true", call("InitPrinter"));
    EXPECT_EQ("boolean true", call("ExitPrinter"));
    EXPECT_EQ("boolean true", call("IsPrinterInited"));
    EXPECT_EQ("int32 " + std::to_string(int(p.xDpi)), call("GetMaxPrinterXDPI"));
    EXPECT_EQ("int32 " + std::to_string(int(p.yDpi)), call("GetMinPrinterYDPI"));
    EXPECT_EQ("int32 " + std::to_string(ktx::DotsToMm(p.carriageWindowWidth, p.xDpi)),
              call("GetMaxPrintWidth"));
    EXPECT_EQ("boolean false int32 0 int32 0", call("GetPrintPrgs"));
    EXPECT_EQ("boolean false", call("AbortPrint"));
    // Without the main window there is nothing to bring to the front.
    EXPECT_EQ("boolean false", call("PopupOptUI", "int32:0"));
    // No request memory yet, or one left over by a RIP that no longer holds it (a file of that
    // name, never locked): refused, and the strip and the log say which and where.
    const std::string requestFile = plat::MappingPath(zira::kRipCallRequestMemory);
    ASSERT_FALSE(requestFile.empty());
    struct Refusal {
        bool leftOver;
        const char *says;
    } refusals[] = {{false, "there is no request memory "}, {true, "is not held by its creator"}};
    for (const Refusal &r : refusals) {
        if (r.leftOver) {
            std::ofstream(requestFile) << std::string(48, '\1');
        }
        screen.texts.clear();
        EXPECT_EQ("boolean false", call("StartPrint", "string:")) << r.says;
        ASSERT_EQ(1u, screen.texts.size()) << r.says;
        EXPECT_NE(std::string::npos, screen.texts[0].find(r.says)) << screen.texts[0];
        EXPECT_NE(std::string::npos, screen.texts[0].find(requestFile)) << screen.texts[0];
    }
    std::filesystem::remove(requestFile);

    // The RIP's side: the request in its memory, the spool filled after its call.
    // Long enough for the calls made while the job waits, however loaded the machine.
    app->WriteProfileInt("NET", "StallTimeoutMs", 600000);
    const std::string job = RasterJob("auto.prt");
    tag_RIPCALL_REQUEST request = RequestOf(job);
    request.signature = zira::kRipCallWithOrigin;
    request.taskId = 41;
    HANDLE memory = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 48,
                                      zira::kRipCallRequestMemory);
    ASSERT_NE(nullptr, memory);
    void *view = MapViewOfFile(memory, FILE_MAP_ALL_ACCESS, 0, 0, 48);
    std::memcpy(view, &request, 48);
    zira::NetSpool spool;
    ASSERT_TRUE(spool.CreateNetSpool());

    // Answered at once while the job waits for its raster; the other calls go on meanwhile, and
    // the operator may stop the waiting job (recorded failed, reported aborted).
    EXPECT_EQ("boolean true", call("StartPrint", "string:job"));
    EXPECT_TRUE(app->RipCallWaiting());
    EXPECT_EQ("boolean false", call("StartPrint", "string:again"));
    EXPECT_EQ("int32 0", call("GetPrinterState"));
    answered->answers.push_back(IDYES);
    EXPECT_EQ("boolean true", call("AbortPrint"));
    EXPECT_EQ((std::vector<UINT>{51671}), answered->questions);
    EXPECT_FALSE(app->RipCallWaiting());
    ASSERT_FALSE(screen.records.empty());
    EXPECT_EQ(zira::kRecordFailed, screen.records.back().result);
    EXPECT_EQ(41u, screen.records.back().task.taskId);
    EXPECT_EQ((std::pair<int, int>{41, 4}), answered->reports.back());

    // A raster that never comes: aborted at the time-out.
    app->WriteProfileInt("NET", "StallTimeoutMs", 1000);
    const size_t records = screen.records.size();
    EXPECT_EQ("boolean true", call("StartPrint", "string:job"));
    ASSERT_TRUE(Serve([&] { return screen.records.size() > records; }));
    EXPECT_EQ(zira::kRecordFailed, screen.records.back().result);
    EXPECT_EQ((std::pair<int, int>{41, 4}), answered->reports.back());
    EXPECT_FALSE(app->m_printing.load());

    // The raster filled after the call: the job starts when its request is in the spool.
    app->WriteProfileInt("NET", "StallTimeoutMs", 600000);
    EXPECT_EQ("boolean true", call("StartPrint", "string:job"));
    tag_RIPCALL_REQUEST header = request;
    header.signature = PRT_FILE_SIGNATURE;
    ASSERT_TRUE(spool.BeginSpoolJob(header));
    ASSERT_EQ(int(job.size() - 48), spool.WriteSpool(job.data() + 48, int(job.size() - 48)));
    spool.EndSpoolJob();
    ASSERT_TRUE(Serve([&] { return app->m_printing.load() != 0; }));
    EXPECT_EQ("boolean false", call("ContinuePrint"));
    EXPECT_EQ("boolean true", call("PausePrint"));
    const std::string progress = call("GetPrintPrgs");
    EXPECT_EQ(0u, progress.find("boolean true int32 ")) << progress;
    EXPECT_NE(std::string::npos,
              progress.find(" int32 " + std::to_string(app->m_totalPasses.load())))
        << progress;
    answered->answers.push_back(IDYES);
    EXPECT_EQ("boolean true", call("AbortPrint"));
    EXPECT_EQ((std::vector<UINT>{51671, 51671}), answered->questions);
    Pump();
    EXPECT_FALSE(app->m_printing.load());
    // The aborted job is reported aborted, never printed.
    ASSERT_FALSE(answered->reports.empty());
    EXPECT_EQ(4, answered->reports.back().second) << testing::PrintToString(answered->reports);
    EXPECT_EQ("int32 0", call("GetPrinterState"));
    // The head waveform read again: done with the machine's file, refused once it is damaged.
    EXPECT_EQ("boolean true", call("UpdatePhConfig"));
    {
        std::ofstream damaged(folder / "ricoh_phcfg.rhdat", std::ios::binary | std::ios::trunc);
        damaged << "not a waveform";
    }
    EXPECT_EQ("boolean false", call("UpdatePhConfig"));

    // A RIP that stops filling the spool, or finishes it short: the job ends aborted. (Its part
    // is in before the call, so that only the stall is timed.)
    app->WriteProfileInt("NET", "StallTimeoutMs", 1000);
    const size_t part = (job.size() - 48) / 3;
    for (const bool finish : {false, true}) {
        const size_t before = screen.records.size();
        screen.texts.clear();
        ASSERT_TRUE(spool.BeginSpoolJob(header));
        ASSERT_EQ(int(part), spool.WriteSpool(job.data() + 48, int(part)));
        if (finish) spool.EndSpoolJob();
        EXPECT_EQ("boolean true", call("StartPrint", "string:job"));
        ASSERT_TRUE(Serve([&] { return screen.records.size() > before && !app->m_printing; }))
            << finish;
        spool.EndSpoolJob();
        EXPECT_EQ(zira::kRecordFailed, screen.records.back().result & zira::kRecordFailed);
        EXPECT_EQ((std::pair<int, int>{41, 4}), answered->reports.back());
        const std::string told = std::to_string(part) + " of " + std::to_string(job.size() - 48);
        EXPECT_TRUE(std::any_of(screen.texts.begin(), screen.texts.end(), [&](auto &t) {
            return t.find(told) != std::string::npos;
        })) << testing::PrintToString(screen.texts);
    }

    UnmapViewOfFile(view);
    CloseHandle(memory);
    app->ReleaseAutomationObject();
    zira::UnbindUiThread();
}

namespace {

// A session bus at a fixed address, whose daemon the test kills and starts again there.
class BusAt {
public:
    explicit BusAt(std::string socket) : m_socket(std::move(socket)) {
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_socket).c_str(), 1);
        Start();
    }
    ~BusAt() {
        Kill();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void Start() {
        std::error_code error;
        std::filesystem::remove(m_socket, error);
        FILE *out = popen(
            ("dbus-daemon --session --fork --print-pid=1 --address=unix:path=" + m_socket).c_str(),
            "r");
        char line[64] = "";
        if (out && std::fgets(line, sizeof line, out)) m_pid = std::atoi(line);
        if (out) pclose(out);
    }
    void Kill() {
        if (m_pid > 0) kill(m_pid, SIGKILL);
        m_pid = 0;
    }
    bool Ok() const { return m_pid > 0; }

private:
    std::string m_socket;
    int m_pid = 0;
};

// Waits in real time (the machine's stepped clock stands meanwhile) until done() holds.
template <class Done> bool WaitFor(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

// The session bus goes away in the middle of a RIP's job (its daemon killed): the job prints on
// to its last dot, the strip says automation is off, and once a bus is back at the address the
// service takes its name again and answers there.
TEST_F(RipOnSim, AJobOutlivesTheSessionBusAndAutomationComesBack) {
    Start();
    if (HasFatalFailure()) return;
    zira::BindUiThread();
    const std::string job = RasterJob("bus.prt");
    zira::NetSpool spool;
    ASSERT_TRUE(spool.CreateNetSpool());
    ASSERT_TRUE(app->StartRipCallTask({RequestOf(job), &spool}));
    Feed(spool, job);
    const std::vector<boardsim::Dot> direct = Dots();
    ASSERT_FALSE(direct.empty());
    board->GetMachine().ClearCanvas();

    BusAt bus(folder / "bus");
    ASSERT_TRUE(bus.Ok());
    ASSERT_TRUE(app->CreateAutomationObject());
    zira::AutomationService *service = app->Automation();
    ASSERT_TRUE(service->Connected());
    EXPECT_EQ("boolean true", Call("IsPrinterInited"));
    screen.calls.clear();

    ASSERT_TRUE(app->StartRipCallTask({RequestOf(job), &spool}));
    size_t at = 48;
    while (at < job.size()) {
        const int n = spool.WriteSpool(job.data() + at, int(job.size() - at));
        ASSERT_GT(n, 0);
        at += size_t(n);
    }
    spool.EndSpoolJob();
    // The engine's messages and the strip's lines handled as the application thread does, the
    // bus killed at the first pass and started again.
    bool lost = false, back = false;
    const DWORD start = GetTickCount();
    while (app->m_printing || app->m_ktx.GetPrintStatus() != ktx::kPrintIdle) {
        ASSERT_LT(GetTickCount() - start, 600000u) << "the print did not end";
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_KTX_NOTIFY) {
                DispatchMessage(&msg);
                continue;
            }
            if (msg.wParam == KTXN_PASS && msg.lParam == 1 && !lost) {
                bus.Kill();
                lost = WaitFor([&] { return !service->Connected(); });
                bus.Start();
                back = WaitFor([&] { return service->Connected(); });
            }
            app->OnKtxEvent(msg.wParam, msg.lParam);
        }
        Sleep(10);
    }
    EXPECT_TRUE(lost);
    EXPECT_TRUE(back);
    EXPECT_FALSE(app->m_printing.load());
    EXPECT_EQ(direct, Dots());
    // The service answers on the new bus; the strip told the loss and the return.
    EXPECT_EQ("int32 0", Call("GetPrinterState"));
    EXPECT_TRUE(Serve([&] {
        return std::count(screen.calls.begin(), screen.calls.end(), "status 1 1") >= 2;
    })) << testing::PrintToString(screen.calls);
    app->ReleaseAutomationObject();
    zira::UnbindUiThread();
}
