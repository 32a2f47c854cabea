#include "app/core/NetSpool.h"
#include "app/core/RipCallRequest.h"
#include "app/core/tests/rip/RipTestSupport.h"
#include "testsupport/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

using zira::NetSpool;

namespace {

TEST(RipCallRequest, OnlyPrintableRastersAreAccepted) {
    struct Case {
        const char *what;
        void (*change)(tag_RIPCALL_REQUEST &);
        bool valid;
    };
    const Case cases[] = {
        {"plain", [](tag_RIPCALL_REQUEST &) {}, true},
        {"width 0 keeps the request's bits", [](tag_RIPCALL_REQUEST &r) { r.width = 0; }, true},
        {"X dpi 0", [](tag_RIPCALL_REQUEST &r) { r.xDpi = 0; }, false},
        {"Y dpi 0", [](tag_RIPCALL_REQUEST &r) { r.yDpi = 0; }, false},
        {"lines 0", [](tag_RIPCALL_REQUEST &r) { r.lines = 0; }, false},
        {"lines negative", [](tag_RIPCALL_REQUEST &r) { r.lines = 0x80000000u; }, false},
        {"bytes per row 0", [](tag_RIPCALL_REQUEST &r) { r.bytesPerRow = 0; }, false},
        {"colour rows 0", [](tag_RIPCALL_REQUEST &r) { r.rowsPerLine = 0; }, false},
        {"width negative", [](tag_RIPCALL_REQUEST &r) { r.width = -8; }, false},
        {"9 bits per pixel", [](tag_RIPCALL_REQUEST &r) { r.width = 80 * 8 / 9; }, false},
        {"0 bits per pixel", [](tag_RIPCALL_REQUEST &r) { r.width = 80 * 8 + 1; }, false},
        {"width 0, request's bits 0",
         [](tag_RIPCALL_REQUEST &r) {
             r.width = 0;
             r.bitsPerPixel = 0;
         },
         false},
        {"total beyond 2^40",
         [](tag_RIPCALL_REQUEST &r) {
             r.bytesPerRow = 0x7FFFFFFF;
             r.width = 0x7FFFFFF0;
             r.lines = 0x7FFFFFFF;
         },
         false},
    };
    for (const Case &c : cases) {
        tag_RIPCALL_REQUEST r = riptest::Request(80, 10);
        c.change(r);
        EXPECT_EQ(c.valid, zira::ValidRipCallRequest(r)) << c.what;
    }
    const tag_RIPCALL_REQUEST r = riptest::Request(80, 10, 4, 160);
    EXPECT_EQ(80 * 10 * 4 + 48, zira::RipCallTotal(r));
    EXPECT_EQ(4, zira::RipCallBitsPerPixel(r));
    tag_RIPCALL_REQUEST noWidth = r;
    noWidth.width = 0;
    noWidth.bitsPerPixel = 3;
    EXPECT_EQ(3, zira::RipCallBitsPerPixel(noWidth));
}

// A spool in memory of the test: the test takes bytes out as a reader would.
class MemorySpool : public ::testing::Test {
protected:
    MemorySpool() : memory(SPOOL_MAPPING_SIZE) { spool.AttachMemory(memory.data()); }
    tag_SPOOL_HEADER &Header() { return *spool.Header(); }
    BYTE *Ring() { return memory.data() + sizeof(tag_SPOOL_HEADER); }
    // Takes n bytes out of the ring.
    std::string Take(UINT32 n) {
        std::string out;
        for (UINT32 i = 0; i < n; ++i)
            out += static_cast<char>(Ring()[(Header().readPos + i) % SPOOL_RING_SIZE]);
        Header().readPos = (Header().readPos + n) % SPOOL_RING_SIZE;
        Header().bytesConsumed += n;
        return out;
    }
    std::vector<BYTE> memory;
    NetSpool spool;
};

TEST_F(MemorySpool, AJobWrapsAroundTheRingAndStopsWhenItIsFull) {
    EXPECT_EQ(SPOOL_MAGIC, Header().magic);
    const tag_RIPCALL_REQUEST request = riptest::Request(1024, 5000, 4);
    ASSERT_TRUE(spool.BeginSpoolJob(request));
    EXPECT_EQ(SPOOL_STATE_STARTED, Header().state);
    EXPECT_EQ(48u, Header().bytesWritten);
    EXPECT_EQ(UINT64{1024} * 5000 * 4 + 48, Header().totalSize);
    EXPECT_EQ(0, std::memcmp(Ring(), &request, 48));
    Take(48);

    std::vector<BYTE> block(SPOOL_RING_SIZE);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 7);
    // The ring holds 4 MiB: the rest of a larger block waits.
    EXPECT_EQ(int(SPOOL_RING_SIZE), spool.WriteSpool(block.data(), int(block.size())));
    EXPECT_EQ(0, spool.WriteSpool(block.data(), 10));
    // Room for 100 bytes: the copy goes on at the ring's start.
    const std::string first = Take(100);
    EXPECT_EQ(0, std::memcmp(first.data(), block.data(), 100));
    EXPECT_EQ(100, spool.WriteSpool(block.data() + 1000, 500));
    EXPECT_EQ(48u + 100, Header().writePos);
    Take(SPOOL_RING_SIZE - 100 - 48);
    const std::string wrapped = Take(148);
    EXPECT_EQ(0, std::memcmp(wrapped.data(), block.data() + SPOOL_RING_SIZE - 48, 48));
    EXPECT_EQ(0, std::memcmp(wrapped.data() + 48, block.data() + 1000, 100));
    EXPECT_EQ(Header().bytesWritten, Header().bytesConsumed);
    spool.EndSpoolJob();
    EXPECT_EQ(1u, Header().finished);
}

TEST_F(MemorySpool, StatesAndAHostileHeaderAreRefused) {
    const BYTE data[8] = {};
    NetSpool none;
    EXPECT_EQ(-2, none.WriteSpool(data, 8));
    EXPECT_FALSE(none.BeginSpoolJob(riptest::Request(8, 1)));
    // No job begun, or the reader gone.
    EXPECT_EQ(-1, spool.WriteSpool(data, 8));
    for (UINT32 state : {0u, 3u, 4u}) {
        ASSERT_TRUE(spool.BeginSpoolJob(riptest::Request(8, 1)));
        Header().state = state;
        EXPECT_EQ(-1, spool.WriteSpool(data, 8)) << state;
    }
    // A reader that reads: no new job; while it reads, the job goes on.
    Header().state = SPOOL_STATE_READING;
    EXPECT_FALSE(spool.BeginSpoolJob(riptest::Request(8, 1)));
    EXPECT_EQ(8, spool.WriteSpool(data, 8));
    // Counters that no reader can have written leave the ring untouched.
    Header().bytesConsumed = Header().bytesWritten + 1;
    EXPECT_EQ(-1, spool.WriteSpool(data, 8));
    Header().bytesConsumed = 0;
    Header().bytesWritten = UINT64{1} << 40;
    Header().writePos = 0xFFFFFFF0u;
    EXPECT_EQ(8, spool.WriteSpool(data, 8));
    EXPECT_EQ(48u + 16, Header().writePos);
}

// A job of the begun spool (the request in it already) written whole while the real reader of
// the print side reads it on a thread of its own.
void StreamToTheReader(NetSpool &spool, const std::string &job) {
    riptest::SpoolReader reader;
    UINT64 most = 0;
    size_t at = 48;
    while (at < job.size()) {
        const int n =
            spool.WriteSpool(job.data() + at, int(std::min<size_t>(job.size() - at, 300000)));
        ASSERT_GE(n, 0);
        if (n == 0) std::this_thread::yield();
        at += size_t(n);
        const UINT64 written = std::atomic_ref<UINT64>(spool.Header()->bytesWritten).load();
        const UINT64 consumed = std::atomic_ref<UINT64>(spool.Header()->bytesConsumed).load();
        most = std::max(most, written - consumed);
    }
    spool.EndSpoolJob();
    const std::string &got = reader.Join();
    EXPECT_LE(most, UINT64{SPOOL_RING_SIZE});
    ASSERT_EQ(job.size(), got.size());
    EXPECT_TRUE(job == got);
    EXPECT_EQ(SPOOL_STATE_DONE, std::atomic_ref<UINT32>(spool.Header()->state).load());
}

const tag_RIPCALL_REQUEST kLargeJob = riptest::Request(4096, 768, 4); // 12 MiB, three rings

TEST(NamedSpool, ALargeJobStreamsThroughTheRingToTheReader) {
    NetSpool spool;
    ASSERT_TRUE(spool.CreateNetSpool());
    ASSERT_TRUE(spool.BeginSpoolJob(kLargeJob));
    StreamToTheReader(spool, riptest::Job(kLargeJob));
}

// A job begun in a spool whose folder has not its room is refused, the spool left as it was;
// once the room is there, the next job streams through whole.
void RefusedUntilThereIsRoom(NetSpool &spool, const std::function<void()> &giveRoom) {
    EXPECT_FALSE(spool.BeginSpoolJob(kLargeJob));
    EXPECT_EQ(DWORD(ERROR_DISK_FULL), GetLastError());
    EXPECT_EQ(SPOOL_STATE_IDLE, spool.Header()->state);
    EXPECT_EQ(0u, spool.Header()->bytesWritten);
    giveRoom();
    ASSERT_TRUE(spool.BeginSpoolJob(kLargeJob));
    StreamToTheReader(spool, riptest::Job(kLargeJob));
}

// The spool's pages take their room in the session folder only when written, and a write that
// finds the folder full kills the writer (SIGBUS): the room is taken when the spool is made and
// at each job. On a small file system of the test's own: made in a nearly full folder, the
// spool refuses its jobs until room is freed; a spool that has its room keeps it when the folder
// fills up to the last byte.
TEST(NamedSpool, AFullSessionFolderRefusesJobsUntilItHasRoom) {
    plat::test::SmallFileSystem small(8u << 20);
    if (!small.Mounted())
        GTEST_SKIP() << "no file system of the test's own (" << small.Why()
                     << "); the refusal is tested with an injected failure";
    const plat::test::ScopedEnv session("XDG_RUNTIME_DIR", small.Path());
    ASSERT_TRUE(small.Fill(1u << 20));
    NetSpool spool;
    ASSERT_TRUE(spool.CreateNetSpool());
    EXPECT_EQ(0u, spool.Path().rfind(small.Path() + "/zira/", 0)) << spool.Path();
    RefusedUntilThereIsRoom(spool, [&] { small.Unfill(); });
    ASSERT_TRUE(small.Fill(0));
    EXPECT_LT(small.FreeBytes(), 4096u);
    ASSERT_TRUE(spool.BeginSpoolJob(kLargeJob));
    StreamToTheReader(spool, riptest::Job(kLargeJob));
    // Not even the header's room: no spool.
    NetSpool none;
    EXPECT_FALSE(none.CreateNetSpool("#other spool#"));
    EXPECT_EQ(DWORD(ERROR_DISK_FULL), GetLastError());
    EXPECT_FALSE(none.Mapped());
}

// The same with a failure put in place of the file system's (no mount needed).
TEST(NamedSpool, AnInjectedLackOfRoomRefusesJobsUntilItHasRoom) {
    bool room = false, headerRoom = true;
    auto commit = [&](HANDLE, UINT64 bytes) {
        if (room || (headerRoom && bytes <= sizeof(tag_SPOOL_HEADER))) return true;
        SetLastError(ERROR_DISK_FULL);
        return false;
    };
    NetSpool spool;
    spool.SetCommitCall(commit);
    ASSERT_TRUE(spool.CreateNetSpool());
    RefusedUntilThereIsRoom(spool, [&] { room = true; });
    room = headerRoom = false;
    NetSpool none;
    none.SetCommitCall(commit);
    EXPECT_FALSE(none.CreateNetSpool("#other spool#"));
    EXPECT_EQ(DWORD(ERROR_DISK_FULL), GetLastError());
    EXPECT_FALSE(none.Mapped());
}

} // namespace
