#include "imgsrc/ExSpool.h"
#include "imgsrc/tests/ImgDataSrcFixture.h"
#include "imgsrc/tests/SpoolProducer.h"
#include "platform/Clock.h"
#include "platform/FileMapping.h"
#include "platform/MessageBox.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

using namespace qelt::test;

namespace {

BYTE StreamByte(UINT64 i) {
    return static_cast<BYTE>(i * 131 + (i >> 9));
}

// The spool reader's waits run on the scaled clock: fast in tests.
class SpoolTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetTimeScale(100); }
    void TearDown() override { plat::SetTimeScale(1); }
};

class SpoolImageTest : public ImageSourceTest {
protected:
    void SetUp() override { plat::SetTimeScale(100); }
    void TearDown() override {
        ImageSourceTest::TearDown();
        plat::SetTimeScale(1);
    }
};

// Byte i of a raster print file of the pattern streamed through the spool.
struct PrtStream {
    int rowBytes, planes, lines;
    BYTE operator()(UINT64 i) const {
        if (i < 48) {
            const INT32 words[12] = {
                PRT_FILE_SIGNATURE, 360, 360, rowBytes, lines, rowBytes * 8, 0, planes, 0, 1, 0, 0};
            return reinterpret_cast<const BYTE *>(words)[i];
        }
        const UINT64 body = i - 48, lineBytes = UINT64(rowBytes) * planes;
        const int line = static_cast<int>(body / lineBytes);
        const int plane = static_cast<int>(body % lineBytes / rowBytes);
        return PatternByte(line, plane, static_cast<int>(body % rowBytes));
    }
    UINT64 Size() const { return 48 + UINT64(rowBytes) * planes * lines; }
};

void ExpectEveryLine(CImgDataSrc &source, const PrtStream &stream) {
    std::vector<BYTE> all(stream.rowBytes * stream.planes);
    for (int line = 0; line < stream.lines; ++line) {
        ASSERT_EQ(source.GetLineData(all.data(), line, -1, 0), 1) << line;
        ASSERT_EQ(all, PatternLine(line, stream.planes, stream.rowBytes)) << line;
    }
}

} // namespace

TEST_F(SpoolTest, ReadWaitsForTheProducerUntilItFinishes) {
    SpoolProducer producer;
    ASSERT_TRUE(producer.Ok());
    CExSpool reader;
    ASSERT_EQ(reader.Open("", 1), 1);
    EXPECT_EQ(producer.State(), UINT32{SPOOL_STATE_READING});
    producer.Write(6, StreamByte);
    char buffer[10] = {};
    std::thread finisher([&] { producer.Finish(); });
    EXPECT_EQ(reader.Read(buffer, 10), 6);
    finisher.join();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<BYTE>(buffer[i]), StreamByte(i));
    reader.Close(0);
    EXPECT_EQ(producer.State(), UINT32{SPOOL_STATE_DONE}); // finished: 4 whatever was given
}

TEST_F(SpoolTest, ReadContinuesAtTheStartOfTheRing) {
    SpoolProducer producer(16);
    ASSERT_TRUE(producer.Ok());
    producer.Header()->writePos = 12;
    producer.Header()->readPos = 12;
    CExSpool reader;
    ASSERT_EQ(reader.Open("", 1), 1);
    producer.Write(10, StreamByte);
    char buffer[10];
    ASSERT_EQ(reader.Read(buffer, 10), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<BYTE>(buffer[i]), StreamByte(i)) << i;
    EXPECT_EQ(producer.Header()->readPos, 6u);
    EXPECT_EQ(producer.Header()->bytesConsumed, 10u);
}

TEST_F(SpoolTest, SeekDropsBytesUpToTheTarget) {
    const UINT64 target = 3 * 1024 * 1024 + 5;
    SpoolProducer producer;
    ASSERT_TRUE(producer.Ok());
    CExSpool reader;
    ASSERT_EQ(reader.Open("", 1), 1);
    std::thread writer([&] {
        producer.Write(target + 10, StreamByte);
        producer.Finish();
    });
    EXPECT_EQ(reader.Seek(target, 0), INT64(target));
    EXPECT_EQ(reader.Seek(0, 2), INT64(target)); // origin 2 does not move
    EXPECT_EQ(reader.Seek(5, 0), INT64(target)); // never backwards
    char buffer[10];
    ASSERT_EQ(reader.Read(buffer, 10), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<BYTE>(buffer[i]), StreamByte(target + i));
    writer.join();
}

TEST_F(SpoolTest, StatesLeftInTheHeader) {
    SpoolProducer producer;
    ASSERT_TRUE(producer.Ok());
    {
        CExSpool reader;
        ASSERT_EQ(reader.Open("", 1), 1);
        reader.Close(0);
        EXPECT_EQ(producer.State(), 0u); // unfinished transfer
        EXPECT_EQ(reader.GetSize(), 0);
    }
    {
        CExSpool reader;
        ASSERT_EQ(reader.Open("", 1), 1);
    }
    EXPECT_EQ(producer.State(), UINT32{SPOOL_STATE_DESTROYED});
}

TEST_F(SpoolTest, TotalSizeNoStreamCanHaveReadsAsNone) {
    const UINT64 cases[][2] = {{1000, 1000}, {UINT64{1} << 63, 0}, {~UINT64{0}, 0}};
    for (const auto &c : cases) {
        SpoolProducer producer(SPOOL_RING_SIZE, c[0]);
        ASSERT_TRUE(producer.Ok());
        CExSpool reader;
        ASSERT_EQ(reader.Open("", 1), 1);
        EXPECT_EQ(reader.GetSize(), static_cast<INT64>(c[1])) << c[0];
    }
}

TEST_F(SpoolTest, HeaderOutsideTheViewStopsTheRead) {
    struct Case {
        const char *what;
        UINT32 ringSize, readPos;
    };
    const Case cases[] = {
        {"ring larger than the view", 2 * SPOOL_RING_SIZE, 0},
        {"no ring", 0, 0},
        {"read position past the ring", 4096, 4096},
        {"read position far outside", SPOOL_RING_SIZE, 0xFFFFFFF0},
    };
    for (const Case &c : cases) {
        SpoolProducer producer(SPOOL_RING_SIZE);
        ASSERT_TRUE(producer.Ok());
        producer.Write(100, StreamByte);
        producer.Header()->ringSize = c.ringSize;
        producer.Header()->readPos = c.readPos;
        CExSpool reader;
        ASSERT_EQ(reader.Open("", 1), 1);
        char buffer[64];
        EXPECT_EQ(reader.Read(buffer, 64), 0) << c.what;
    }
}

TEST_F(SpoolTest, WaitingReadReturnsOnCancelGiveUpOrCloseFromAnotherThread) {
    enum Stop { kCancel, kProducerGivesUp, kClose };
    for (Stop stop : {kCancel, kProducerGivesUp, kClose}) {
        SpoolProducer producer;
        ASSERT_TRUE(producer.Ok());
        CExSpool reader;
        ASSERT_EQ(reader.Open("", 1), 1);
        producer.Write(3, StreamByte);
        int got = -1;
        std::vector<char> buffer(64);
        std::thread waiting([&] { got = reader.Read(buffer.data(), 64); });
        if (stop == kCancel)
            reader.m_cancel = 1;
        else if (stop == kProducerGivesUp)
            std::atomic_ref<UINT32>(producer.Header()->state).store(SPOOL_STATE_DESTROYED);
        else
            reader.Close(0);
        waiting.join();
        EXPECT_TRUE(got == 3 || (stop == kClose && got == 0)) << stop << ": " << got;
    }
}

TEST_F(SpoolTest, MissingOrSmallSpoolTellsTheOperator) {
    plat::MessageBoxQueue::Clear();
    {
        CExSpool reader;
        EXPECT_EQ(reader.Open("", 1), 0);
        char buffer[4];
        EXPECT_EQ(reader.Read(buffer, 4), 0);
        EXPECT_EQ(reader.GetSize(), 0);
    }
    {
        // A spool too small for the header and the ring is not mapped at all.
        HANDLE small = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                         SPOOL_MAPPING_NAME);
        ASSERT_NE(small, nullptr);
        CExSpool reader;
        EXPECT_EQ(reader.Open("", 1), 0);
        CloseHandle(small);
    }
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "MAP FILE");
    EXPECT_EQ(shown[0].caption, "ExSpool");
    EXPECT_EQ(shown[1].text, "MapViewOfFile");
    EXPECT_EQ(shown[1].caption, "ExSpool");
    plat::MessageBoxQueue::Clear();
}

TEST_F(SpoolImageTest, ImageFromAProducerThreadArrivesWhole) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    const PrtStream stream{1001, 3, 300}; // lines of 3003 bytes through a ring of 64 KiB + 7
    SpoolProducer producer(65536 + 7, stream.Size());
    ASSERT_TRUE(producer.Ok());
    std::atomic<bool> written{false};
    std::thread writer([&] {
        written = producer.Write(stream.Size(), stream);
        producer.Finish();
    });
    ASSERT_EQ(source.OpenImg("job.prt", 0), 1);
    EXPECT_EQ(source.GetDataSize(), INT64(stream.Size() - 48));
    ExpectEveryLine(source, stream);
    writer.join();
    EXPECT_TRUE(written.load());
    EXPECT_EQ(producer.Header()->bytesConsumed, stream.Size());
    source.Close();
    EXPECT_EQ(producer.State(), UINT32{SPOOL_STATE_DONE});
}

TEST_F(SpoolImageTest, ImageFromAProducerProcessArrivesWhole) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    const PrtStream stream{2001, 4, 700}; // 5.6 MB through the 4 MiB ring
    SpoolProducer producer(SPOOL_RING_SIZE, stream.Size());
    ASSERT_TRUE(producer.Ok());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The producer process writes through the shared mapping it inherited.
        const bool written = SpoolWrite(producer.View(), 0, stream.Size(), stream);
        std::atomic_ref<UINT32>(producer.Header()->finished).store(1);
        _exit(written ? 0 : 1);
    }
    ASSERT_EQ(source.OpenImg("job.prt", 0), 1);
    ExpectEveryLine(source, stream);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(producer.Header()->bytesConsumed, stream.Size());
}

TEST_F(SpoolImageTest, DataSizeOfAnAnnouncedSizeNoStreamCanHaveIsNone) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    const PrtStream stream{8, 1, 10};
    for (UINT64 announced : {UINT64{1} << 63, UINT64{20}}) {
        SpoolProducer producer(SPOOL_RING_SIZE, announced);
        ASSERT_TRUE(producer.Ok());
        producer.Write(stream.Size(), stream);
        producer.Finish();
        ASSERT_EQ(source.OpenImg("job.prt", 0), 1) << announced;
        EXPECT_EQ(source.GetDataSize(), 0) << announced;
        source.Close();
    }
}

TEST_F(SpoolImageTest, LinesBehindTheSpoolPositionAreNotReadAgain) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    const PrtStream stream{8, 1, 2000}; // last inch: 360 lines
    SpoolProducer producer(SPOOL_RING_SIZE, stream.Size());
    ASSERT_TRUE(producer.Ok());
    producer.Write(stream.Size(), stream);
    producer.Finish();
    for (unsigned bottomUp : {4u, 6u, 7u}) // the spool cannot be read from its end
        EXPECT_EQ(source.OpenImg("job.prt", bottomUp), 0) << bottomUp;
    ASSERT_EQ(source.OpenImg("job.prt", 0), 1);
    std::vector<BYTE> row(8);
    ASSERT_EQ(source.GetLineData(row.data(), 10, 0, 0), 1);
    EXPECT_EQ(row, PatternLine(10, 1, 8));
    EXPECT_EQ(source.GetLineData(row.data(), 5, 0, 0), 0); // behind: never stale data
    ASSERT_EQ(source.GetLineData(row.data(), 11, 0, 0), 1);
    EXPECT_EQ(row, PatternLine(11, 1, 8));
}

TEST_F(SpoolImageTest, CloseFromAnotherThreadEndsAWaitingRead) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    const PrtStream stream{8, 1, 2000};
    SpoolProducer producer(SPOOL_RING_SIZE, stream.Size());
    ASSERT_TRUE(producer.Ok());
    producer.Write(48 + 8 * 10, stream); // header and 10 lines; the producer then stalls
    ASSERT_EQ(source.OpenImg("job.prt", 0), 1);
    std::atomic<int> result{-1};
    std::thread printer([&] {
        std::vector<BYTE> row(8);
        result = source.GetLineData(row.data(), 500, 0, 0);
    });
    // Close once the read has taken the 10 lines and waits for more (bounded, in real time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::atomic_ref<UINT64>(producer.Header()->bytesConsumed).load() < 48 + 8 * 10 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(std::atomic_ref<UINT64>(producer.Header()->bytesConsumed).load(), 48u + 8 * 10);
    source.Close();
    printer.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(source.GetImageRipItem(), nullptr);
    EXPECT_EQ(producer.State(), 0u);
}

namespace {

// A test program run beside a live spool of the session's own name (a ZIRA receiving, its job
// half written) keeps to names of its own: the spool tests, run by another process of this
// program as a developer runs them, pass within a bound, and the live spool holds to the byte what
// its holder wrote. The holder and the run share a runtime folder of the test, their "session".
TEST(TestNames, SpoolTestsBesideALiveSpoolOfTheSessionLeaveItAlone) {
    plat::test::TempFolder session;
    const std::string runtime = session.Path();
    int ready[2], done[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(done));
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        unsetenv("ZIRA_SHM_PREFIX");
        HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           SPOOL_MAPPING_SIZE, SPOOL_MAPPING_NAME);
        if (!mapping || GetLastError() == ERROR_ALREADY_EXISTS) _exit(2);
        auto *view = static_cast<BYTE *>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (!view) _exit(2);
        auto *header = reinterpret_cast<tag_SPOOL_HEADER *>(view);
        header->magic = SPOOL_MAGIC;
        header->ringSize = SPOOL_RING_SIZE;
        header->state = SPOOL_STATE_STARTED;
        header->totalSize = 1u << 20;
        header->bytesWritten = 4096;
        header->writePos = 4096;
        for (UINT32 i = 0; i < 4096; ++i)
            view[sizeof(tag_SPOOL_HEADER) + i] = StreamByte(i);
        const std::string before(reinterpret_cast<const char *>(view), SPOOL_MAPPING_SIZE);
        char go = 1;
        if (write(ready[1], &go, 1) != 1 || read(done[0], &go, 1) != 1) _exit(2);
        _exit(std::memcmp(before.data(), view, SPOOL_MAPPING_SIZE) == 0 ? 0 : 3);
    }
    char go = 0;
    ASSERT_EQ(1, read(ready[0], &go, 1));
    const std::string output = session / "run.out";
    const std::string command = "env -u ZIRA_SHM_PREFIX XDG_RUNTIME_DIR='" + runtime +
                                "' timeout 300 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter='SpoolTest.*:SpoolImageTest.*' > '" + output +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << plat::test::TempFolder::Read(output);
    ASSERT_EQ(1, write(done[1], &go, 1));
    int held = 0;
    ASSERT_EQ(holder, waitpid(holder, &held, 0));
    EXPECT_TRUE(WIFEXITED(held) && WEXITSTATUS(held) == 0) << "the live spool was changed";
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

} // namespace
