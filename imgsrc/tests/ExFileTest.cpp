#include "imgsrc/ExFile.h"
#include "imgsrc/tests/QeltFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace qelt::test;

namespace {

constexpr INT64 kMiB = 1024 * 1024;

// A sparse file of the given size whose bytes at the marks hold known values.
bool MakeSparseFile(const std::string &path, INT64 size, const std::vector<INT64> &marks) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    if (fd < 0) return false;
    bool ok = ::ftruncate(fd, size) == 0;
    for (INT64 mark : marks) {
        const BYTE value = static_cast<BYTE>(mark % 251);
        ok = ok && ::pwrite(fd, &value, 1, mark) == 1;
    }
    return ::close(fd) == 0 && ok;
}

} // namespace

TEST(ExFile, WindowsMoveOnSixtyFourKiBBoundaries) {
    TempFolder folder;
    const std::string path = folder / "big.prt";
    const INT64 crossing = 256 * kMiB - 100 * 1024 - 10; // 255.9 MiB, a read crosses 256 MiB
    ASSERT_TRUE(MakeSparseFile(path, 300 * kMiB, {crossing, 200 * kMiB}));

    CExFile forward;
    ASSERT_EQ(forward.Open(path.c_str(), 1), 1);
    EXPECT_EQ(forward.GetSize(), 300 * kMiB);
    EXPECT_EQ(forward.WindowStart(), 0);
    EXPECT_EQ(forward.WindowLength(), UINT32(256 * kMiB));
    std::vector<char> buffer(256 * 1024);
    ASSERT_EQ(forward.Seek(crossing, 0), crossing);
    ASSERT_EQ(forward.Read(buffer.data(), static_cast<int>(buffer.size())), int(buffer.size()));
    EXPECT_EQ(static_cast<BYTE>(buffer[0]), crossing % 251);
    EXPECT_EQ(forward.WindowStart(), crossing / 65536 * 65536);
    EXPECT_EQ(forward.WindowStart() + forward.WindowLength(), 300 * kMiB);

    CExFile backward;
    ASSERT_EQ(backward.Open(path.c_str(), 0), 1);
    ASSERT_EQ(backward.Seek(200 * kMiB, 0), 200 * kMiB);
    // A read that runs past the first window [0, 256 MiB) moves it back by 128 MiB.
    buffer.resize(56 * kMiB + 1);
    ASSERT_EQ(backward.Read(buffer.data(), 56 * kMiB + 1), 56 * kMiB + 1);
    EXPECT_EQ(static_cast<BYTE>(buffer[0]), (200 * kMiB) % 251);
    EXPECT_EQ(backward.WindowStart(), 72 * kMiB);
    EXPECT_EQ(backward.WindowLength(), UINT32(228 * kMiB));
}

TEST(ExFile, SeekOriginsAndTheEndOfTheFile) {
    TempFolder folder;
    const std::string path = folder / "small.prt";
    ASSERT_TRUE(WriteFile(path, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    CExFile file;
    ASSERT_EQ(file.Open(path.c_str(), 1), 1);
    EXPECT_EQ(file.Seek(4, 0), 4);
    EXPECT_EQ(file.Seek(2, 1), 6);
    EXPECT_EQ(file.Seek(3, 2), 7);  // from the end: size - offset
    EXPECT_EQ(file.Seek(99, 7), 7); // unknown origin: unchanged
    char buffer[8];
    EXPECT_EQ(file.Read(buffer, 8), 3);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(file.Read(buffer, 8), 0);
    file.Seek(-5, 0);
    EXPECT_EQ(file.Read(buffer, 8), 0);

    CExFile none;
    EXPECT_EQ(none.Open((folder / "missing.prt").c_str(), 1), 0);
    ASSERT_TRUE(WriteFile(folder / "empty.prt", {}));
    EXPECT_EQ(none.Open((folder / "empty.prt").c_str(), 1), 0);
}

TEST(ExFile, FileShortenedUnderTheWindowFailsTheReadInsteadOfCrashing) {
    TempFolder folder;
    const std::string path = folder / "shrinking.prt";
    ASSERT_TRUE(MakeSparseFile(path, 4 * kMiB, {3 * kMiB}));
    CExFile file;
    ASSERT_EQ(file.Open(path.c_str(), 1), 1);
    ASSERT_EQ(::truncate(path.c_str(), kMiB), 0);
    std::vector<char> buffer(1024);
    file.Seek(3 * kMiB, 0);
    EXPECT_EQ(file.Read(buffer.data(), 1024), 0);
    file.Seek(100, 0);
    // The reader gave up its window; the next reads map again (reopening after five failures).
    int got = 0;
    for (int attempt = 0; attempt < 6 && got == 0; ++attempt)
        got = file.Read(buffer.data(), 1024);
    EXPECT_EQ(got, 1024);
}
