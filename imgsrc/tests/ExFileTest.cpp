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

// Narrow reads come out of a block read ahead: walking forward it starts at the read (on a page
// boundary), walking backward it ends with it, so that the lines before stay in it. A wide read
// goes straight to the file and leaves the block alone. Every read delivers the file's bytes.
TEST(ExFile, NarrowReadsComeFromABlockInTheDirectionOfTheWalk) {
    TempFolder folder;
    const std::string path = folder / "big.prt";
    const INT64 crossing = 3 * kMiB - 100; // a 1 KiB read there crosses the end of a block
    ASSERT_TRUE(MakeSparseFile(path, 8 * kMiB, {crossing, 5 * kMiB, 6 * kMiB + 4095}));
    std::vector<char> buffer(256 * 1024);

    CExFile forward;
    ASSERT_EQ(forward.Open(path.c_str(), 1), 1);
    EXPECT_EQ(forward.GetSize(), 8 * kMiB);
    ASSERT_EQ(forward.Seek(2 * kMiB + 10, 0), 2 * kMiB + 10);
    ASSERT_EQ(forward.Read(buffer.data(), 1024), 1024);
    EXPECT_EQ(forward.BlockStart(), 2 * kMiB);
    EXPECT_EQ(forward.BlockLength(), CExFile::kBlockSize);
    forward.Seek(crossing, 0);
    ASSERT_EQ(forward.Read(buffer.data(), 1024), 1024);
    EXPECT_EQ(static_cast<BYTE>(buffer[0]), crossing % 251);
    EXPECT_EQ(forward.BlockStart(), crossing / 4096 * 4096);
    const INT64 block = forward.BlockStart();
    forward.Seek(5 * kMiB, 0);
    ASSERT_EQ(forward.Read(buffer.data(), int(buffer.size())), int(buffer.size())); // wide
    EXPECT_EQ(static_cast<BYTE>(buffer[0]), (5 * kMiB) % 251);
    EXPECT_EQ(forward.BlockStart(), block);

    CExFile backward;
    ASSERT_EQ(backward.Open(path.c_str(), 0), 1);
    backward.Seek(6 * kMiB + 4095, 0);
    ASSERT_EQ(backward.Read(buffer.data(), 1), 1);
    EXPECT_EQ(static_cast<BYTE>(buffer[0]), (6 * kMiB + 4095) % 251);
    EXPECT_EQ(backward.BlockStart(), 5 * kMiB + 4096);
    EXPECT_EQ(backward.BlockLength(), CExFile::kBlockSize);
    backward.Seek(5 * kMiB + 8192, 0); // before the read, inside the block
    ASSERT_EQ(backward.Read(buffer.data(), 1024), 1024);
    EXPECT_EQ(backward.BlockStart(), 5 * kMiB + 4096);
    // A read whose block would start inside a page: the block still reaches the read's end.
    backward.Seek(3 * kMiB + 100, 0);
    ASSERT_EQ(backward.Read(buffer.data(), 1024), 1024);
    EXPECT_EQ(backward.BlockStart(), 2 * kMiB + 4096);
    backward.Seek(crossing, 0);
    ASSERT_EQ(backward.Read(buffer.data(), 1), 1);
    EXPECT_EQ(static_cast<BYTE>(buffer[0]), crossing % 251);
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

TEST(ExFile, FileShortenedUnderTheReaderFailsTheReadInsteadOfCrashing) {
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
    // The reader gave up the file; the next reads open it again (after five failures).
    int got = 0;
    for (int attempt = 0; attempt < 6 && got == 0; ++attempt)
        got = file.Read(buffer.data(), 1024);
    EXPECT_EQ(got, 1024);
}

// A file shortened in the middle of the block a narrow read needs: the block reads short, the
// lines before the new end are read, the line that crosses it fails as a wide one does.
TEST(ExFile, FileShortenedMidBlockReadsTheLinesBeforeItsEnd) {
    TempFolder folder;
    const std::string path = folder / "shrinking.prt";
    ASSERT_TRUE(MakeSparseFile(path, 4 * kMiB, {kMiB + 100, kMiB + kMiB / 2 - 1024}));
    CExFile file;
    ASSERT_EQ(file.Open(path.c_str(), 1), 1);
    ASSERT_EQ(::truncate(path.c_str(), kMiB + kMiB / 2), 0);
    std::vector<char> line(1024);
    file.Seek(kMiB + 100, 0);
    ASSERT_EQ(file.Read(line.data(), 1024), 1024);
    EXPECT_EQ(static_cast<BYTE>(line[0]), (kMiB + 100) % 251);
    EXPECT_EQ(file.BlockLength(), kMiB / 2);
    file.Seek(kMiB + kMiB / 2 - 1024, 0); // the last whole line before the new end
    ASSERT_EQ(file.Read(line.data(), 1024), 1024);
    EXPECT_EQ(static_cast<BYTE>(line[0]), (kMiB + kMiB / 2 - 1024) % 251);
    EXPECT_EQ(file.Read(line.data(), 1024), 0); // crosses the new end
    EXPECT_EQ(file.BlockLength(), 0);
}
