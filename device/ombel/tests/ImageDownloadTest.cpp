#include "device/ombel/detail/Module.h"
#include "device/ombel/tests/OmbelFixture.h"

#include <chrono>
#include <thread>

using boardsim::LogEntry;
using boardsim::RequestMatch;
using namespace boardproto;

namespace {

// The worker ends by itself within its 20 s limit and one bulk time-out. The guard runs on real
// time, not on the sped-up platform clock: a slow (sanitized) build must not fail a download that
// is merely slow, and a download that never ends must not hang the suite.
bool RealTimePassed(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::steady_clock::now() > deadline;
}

std::chrono::steady_clock::time_point RealDeadline(int seconds) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

void WaitOver() {
    const auto deadline = RealDeadline(120);
    while (!IMG_WriteIsOver()) {
        if (RealTimePassed(deadline)) {
            ADD_FAILURE() << "the download did not end";
            return;
        }
        Sleep(10);
    }
}

size_t BulkBytes(const std::vector<LogEntry> &log) {
    size_t total = 0;
    for (const LogEntry &e : log)
        if (e.kind == LogEntry::Bulk) total += e.bulkTransferred;
    return total;
}

size_t Count(const std::vector<LogEntry> &log, LogEntry::Kind kind) {
    return size_t(std::count_if(log.begin(), log.end(), [&](auto &e) { return e.kind == kind; }));
}

// The trace code of a trace line ("... PRTPOS:<code>\t ...").
int TraceCode(const std::string &line) {
    size_t at = line.find("PRTPOS:");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 7));
}

} // namespace

TEST_F(OmbelTest, DownloadFromTheBootLoaderToImageMemoryEndToEnd) {
    WriteFile("qzkd.dll", Firmware(Pattern(12000, 11)), true);
    WriteFile("wosp.dll", Pattern(3000, 12), true);
    auto board = boardsim::InstallSimulator();
    ASSERT_EQ(1, SYS_OpenDevice(nullptr, Folder().c_str(), nullptr));
    // Real time for the transfer: on the sped-up clock the download's own 20-second limit would
    // be a few milliseconds and could cut a slow (sanitized, loaded) transfer short.
    plat::SetTimeScale(1);

    const size_t size = 6u << 20;
    std::vector<BYTE> pass = Pattern(size + 12345, 13); // the tail beyond 64 KiB units stays
    const UINT address = 0x10000000;
    ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), address));
    WaitOver();
    EXPECT_EQ(1, IMG_CheckLastWdIsOk());
    EXPECT_EQ(std::vector<BYTE>(pass.begin(), pass.begin() + size),
              board->ReadMemory(address, size));
    EXPECT_EQ(std::vector<BYTE>(16, 0), board->ReadMemory(address + size, 16));
    EXPECT_EQ((address + size) / kWritePointerUnit, USB_RegRead(kRegWritePointer));
    EXPECT_EQ(IMG_CalDataCrc(pass.data(), INT(size)), IMG_GetMemDataCrc(address, INT(size)));
    EXPECT_TRUE(TraceLines().empty());
}

TEST_F(OmbelTest, LengthsAreCutToWhole64KiBUnits) {
    auto board = OpenRunningBoard();
    std::vector<BYTE> pass = Pattern(200000, 14);
    ASSERT_EQ(1, IMG_WriteImgData(pass.data(), 200000, 0x80000));
    WaitOver();
    EXPECT_EQ(1, IMG_CheckLastWdIsOk());
    EXPECT_EQ(196608u, BulkBytes(board->Log()));
    EXPECT_EQ(0x80000u + 196608u, board->MemoryWriteAddress());

    // Below 64 KiB: armed, nothing sent, over at once.
    board->ClearLog();
    ASSERT_EQ(1, IMG_WriteImgData(pass.data(), 1000, 0x100000));
    EXPECT_EQ(1, IMG_WriteIsOver());
    EXPECT_EQ(0u, Count(board->Log(), LogEntry::Bulk));
    EXPECT_EQ(0x100000u, board->MemoryWriteAddress());
    EXPECT_EQ(1, board->FifoResets() >= 2);
}

TEST_F(OmbelTest, ASecondDownloadWhileOneRunsIsRefused) {
    auto board = OpenRunningBoard();
    plat::SetTimeScale(1); // the held transfer must not time out while the test looks at it
    board->HoldBulk(true);
    std::vector<BYTE> first = Pattern(0x20000, 15), second = Pattern(0x20000, 16);
    ASSERT_EQ(1, IMG_WriteImgData(first.data(), INT(first.size()), 0));
    EXPECT_EQ(0, IMG_WriteIsOver());
    EXPECT_EQ(0, IMG_WriteImgData(second.data(), INT(second.size()), 0x200000));
    board->HoldBulk(false);
    WaitOver();
    EXPECT_EQ(1, IMG_CheckLastWdIsOk());
    EXPECT_EQ(first, board->ReadMemory(0, first.size()));
    EXPECT_EQ(std::vector<BYTE>(16, 0), board->ReadMemory(0x200000, 16));
    auto lines = TraceLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0, TraceCode(lines[0]));
}

TEST_F(OmbelTest, DownloadFaultsGiveTheirResultAndTrace) {
    struct Case {
        const char *name;
        std::function<void(boardsim::Board &)> inject;
        INT started; // result of IMG_WriteImgData
        INT lastOk;  // after the download is over
        int trace;   // trace code written (-1: none)
    };
    const std::vector<Case> cases = {
        {"fifo reset", [](auto &b) { b.FailRequests(6, RequestMatch{kReqFifoReset}); }, 0, 1, 1},
        {"fifo echo", [](auto &b) { b.CorruptEcho(6, RequestMatch{kReqFifoReset}); }, 0, 1, 1},
        {"fifo retried", [](auto &b) { b.FailRequests(5, RequestMatch{kReqFifoReset}); }, 1, 1, -1},
        {"arming read",
         [](auto &b) {
             b.FailRequests(5, RequestMatch{kReqRegRead, kRegMemControl});
         },
         0, 1, 4},
        {"arming write",
         [](auto &b) {
             b.FailRequests(5, RequestMatch{kReqRegWrite, kRegMemAddress});
         },
         0, 1, 4},
        {"write address", [](auto &b) { b.CorruptRegisterRead(136, 1); }, 0, 1, 4},
        {"bulk failure", [](auto &b) { b.FailBulk(1, 0x10000); }, 1, 0, 999},
        {"bulk stall", [](auto &b) { b.StallBulk(true); }, 1, 0, 999},
        {"bulk slow", [](auto &b) { b.SetBulkDelay(6000); }, 1, 0, 999},
    };
    std::vector<BYTE> pass = Pattern(0x30000, 17);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_ + "/D/ombel.txt");
        auto board = OpenRunningBoard();
        c.inject(*board);
        ASSERT_EQ(c.started, IMG_WriteImgData(pass.data(), INT(pass.size()), 0x400000));
        if (!c.started) {
            EXPECT_EQ(0u, Count(board->Log(), LogEntry::Bulk));
        }
        WaitOver();
        EXPECT_EQ(c.lastOk, IMG_CheckLastWdIsOk());
        auto lines = TraceLines();
        if (c.trace < 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(c.trace, TraceCode(lines[0])) << lines[0];
        }
        if (c.trace == 999) { // a failed transfer aborts the endpoint; its line says why
            EXPECT_GE(Count(board->Log(), LogEntry::Abort), 2u);
            const std::string reason =
                std::string(c.name) == "bulk failure" ? "\tUSB:Stall \r" : "\tUSB:Timeout \r";
            EXPECT_NE(std::string::npos, lines[0].find(reason)) << lines[0];
        }
        board->StallBulk(false);
        board->SetBulkDelay(0);
        // The next download is good again.
        ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), 0x400000));
        WaitOver();
        EXPECT_EQ(1, IMG_CheckLastWdIsOk());
        EXPECT_EQ(pass, board->ReadMemory(0x400000, pass.size()));
        SYS_CloseDevice();
    }
}

TEST_F(OmbelTest, TraceLineForm) {
    auto board = OpenRunningBoard();
    board->FailRequests(6, RequestMatch{kReqFifoReset});
    std::vector<BYTE> pass(0x20000);
    EXPECT_EQ(0, IMG_WriteImgData(pass.data(), 0x2FFFF, 0x1000080));
    auto lines = TraceLines();
    ASSERT_EQ(1u, lines.size());
    // hh:mm:ss, then the code, the 128-byte address unit and the cut-down length.
    EXPECT_EQ(":", lines[0].substr(2, 1));
    EXPECT_EQ("  \t PRTPOS:1\t MemAdr:00020001 \t COLCNT:131072 \tDIR=0 \r", lines[0].substr(8));
}

TEST_F(OmbelTest, AbortEndsTheDownloadAfterThePieceInFlight) {
    auto board = OpenRunningBoard();
    plat::SetTimeScale(1); // the held piece must not time out while the abort is set up
    board->HoldBulk(true);
    const size_t piece = 0x1C00000;
    std::vector<BYTE> pass(piece + 0x10000, 0x5A);
    ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), 0));
    const int resets = board->PipeResets(plat::UsbPipe::BulkOut);
    INT aborted = 0;
    std::thread aborter([&] { aborted = IMG_AbortWriteData(); });
    const auto deadline = RealDeadline(60);
    while (!ombel::Mod().download.abort && !RealTimePassed(deadline))
        std::this_thread::yield();
    board->HoldBulk(false);
    aborter.join();
    EXPECT_EQ(1, aborted);
    EXPECT_EQ(1, IMG_WriteIsOver());
    EXPECT_EQ(0, IMG_CheckLastWdIsOk());       // a pass cut short is not a good download
    EXPECT_EQ(piece, BulkBytes(board->Log())); // the second piece never went out
    EXPECT_EQ(resets + 1, board->PipeResets(plat::UsbPipe::BulkOut));
}

TEST_F(OmbelTest, ADownloadCutShortByTheTimeLimitIsNotGood) {
    // Slow transfers that each take part of the pass: after 20 s the worker gives up.
    // On the stepped clock the worker's pieces end at exact machine times, however slowly the
    // machine runs the threads in between. The clock steps from before the open, so that the
    // download worker (started by the open) is one of the threads it waits for.
    plat::SteppedClock stepped;
    auto board = OpenRunningBoard();
    board->SetBulkShort(0x10000);
    board->SetBulkDelay(4000);
    std::vector<BYTE> pass(0x100000, 0x77);
    ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), 0));
    WaitOver();
    EXPECT_EQ(0, IMG_CheckLastWdIsOk());
    const size_t sent = BulkBytes(board->Log());
    EXPECT_GE(sent, 5u * 0x10000);
    EXPECT_LE(sent, 6u * 0x10000);
    EXPECT_TRUE(TraceLines().empty()); // no transfer failed
}

TEST_F(OmbelTest, UnpluggedDuringADownloadReportsFailure) {
    auto board = OpenRunningBoard();
    plat::SetTimeScale(1);
    board->HoldBulk(true);
    std::vector<BYTE> pass(0x40000, 0x33);
    ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), 0));
    board->Unplug();
    WaitOver();
    EXPECT_EQ(0, IMG_CheckLastWdIsOk());
    auto lines = TraceLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(999, TraceCode(lines[0]));
    EXPECT_EQ(1, IMG_AbortWriteData()); // nothing running: returns at once
    EXPECT_EQ(0, IMG_WriteImgData(pass.data(), INT(pass.size()), 0));
}

TEST_F(OmbelTest, MemoryChecksumFailures) {
    auto board = OpenRunningBoard();
    board->FailRequests(5, RequestMatch{kReqRegWrite, kRegMemAddress});
    EXPECT_EQ(0xFFFFFFFFu, IMG_GetMemDataCrc(0, 0x10000));
    board->FailRequests(5, RequestMatch{kReqRegWrite, kRegCrcLength});
    EXPECT_EQ(0xFFFFFFFEu, IMG_GetMemDataCrc(0, 0x10000));
    board->FailRequests(5, RequestMatch{kReqRegRead, kRegMemControl});
    EXPECT_EQ(0xFFFFFFFFu, IMG_GetMemDataCrc(0, 0x10000));
    board->FailRequests(10, RequestMatch{kReqRegRead, kRegCrcResult});
    EXPECT_EQ(0xFFFFFFFFu, IMG_GetMemDataCrc(0, 0x10000));
    board->SetChecksumStuck(true);
    EXPECT_EQ(0xFFFFFFFFu, IMG_GetMemDataCrc(0, 0x10000));
    board->SetChecksumStuck(false);
    std::vector<BYTE> zeros(0x10000, 0);
    EXPECT_EQ(IMG_CalDataCrc(zeros.data(), 0x10000), IMG_GetMemDataCrc(0, 0x10000));
}

// An abort with no download running returns at once, and so does one after a download ended; the
// abort left behind does not cut the next download short.
TEST_F(OmbelTest, AbortBeforeAndAfterADownloadLeavesTheNextOneGood) {
    auto board = OpenRunningBoard();
    std::vector<BYTE> pass = Pattern(0x50000, 18);
    for (const char *when : {"before", "after"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(1, IMG_AbortWriteData());
        ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), 0x600000));
        WaitOver();
        EXPECT_EQ(1, IMG_CheckLastWdIsOk());
        EXPECT_EQ(pass, board->ReadMemory(0x600000, pass.size()));
        pass = Pattern(pass.size(), 19);
    }
    EXPECT_TRUE(TraceLines().empty());
}

// One worker sends every download while a device is open and ends with its close; the next device
// opened gets a worker of its own. A close while a transfer is held aborts it and returns.
TEST_F(OmbelTest, EachOpenDeviceSendsItsDownloadsOnOneWorker) {
    std::vector<BYTE> pass = Pattern(0x30000, 20);
    for (int device = 0; device < 2; ++device) {
        SCOPED_TRACE(device);
        auto board = OpenRunningBoard();
        const ombel::DownloadWorker *worker = ombel::Mod().download.worker;
        ASSERT_NE(nullptr, worker);
        for (int n = 0; n < 3; ++n) {
            ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), 0x10000 * UINT(n)));
            WaitOver();
            EXPECT_EQ(1, IMG_CheckLastWdIsOk());
            EXPECT_EQ(worker, ombel::Mod().download.worker);
        }
        EXPECT_EQ(pass, board->ReadMemory(0x20000, pass.size()));
        plat::SetTimeScale(1); // the held transfer must not time out before the close
        board->HoldBulk(true);
        ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), 0));
        EXPECT_EQ(1, SYS_CloseDevice());
        EXPECT_EQ(nullptr, ombel::Mod().download.worker);
        EXPECT_EQ(1, IMG_WriteIsOver());
        EXPECT_EQ(0, IMG_CheckLastWdIsOk()); // cut short by the close
        board->HoldBulk(false);
        boardsim::UninstallSimulator();
        plat::SetTimeScale(1000);
    }
}
