/*
 * Checks that CWhiteDataSrc opens white files, reads one line's record from either end, and
 * refuses files that hold no whole record. WhiteBytes builds those files: a zeroed header whose
 * first byte is 2, then records filled with their own line number, then optional trailing bytes.
 */
#include "dataproc/WhiteDataSrc.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A white file of `lines` records of nine rows of `rowBytes`, each byte its line number, after a
// header whose first word is 2.
std::string WhiteBytes(int rowBytes, int lines, int tail = 0) {
    // The header is zero apart from its first byte.
    std::string bytes(CWhiteDataSrc::kHeaderSize, '\0');
    bytes[0] = 2;
    for (int l = 0; l < lines; ++l)
        bytes.append(size_t(rowBytes) * CWhiteDataSrc::kRowsPerLine, char(l));
    bytes.append(size_t(tail), '\x7F');
    return bytes;
}

TEST(WhiteDataSrc, ReadsTheRecordOfALineFromEitherEnd) {
    plat::test::TempFolder folder;
    std::string path =
        folder.Write("a.prt.wbg", WhiteBytes(4, 5, 7)); // a cut-off record at the end
    for (unsigned mode : {0u, 4u}) {
        SCOPED_TRACE(mode);
        CWhiteDataSrc white;
        ASSERT_EQ(white.Open(path.c_str(), 4, mode), 1);
        EXPECT_EQ(white.Lines(), 5);
        EXPECT_EQ(white.HeaderWord(), 2u);
        BYTE record[36] = {};
        ASSERT_EQ(white.ReadLine(record, 1), 1);
        EXPECT_EQ(record[0], mode ? 3 : 1);
        EXPECT_EQ(record[35], mode ? 3 : 1);
        EXPECT_EQ(white.ReadLine(record, 5), 0);
        EXPECT_EQ(white.ReadLine(record, -1), 0);
    }
}

TEST(WhiteDataSrc, RefusesFilesWithoutAWholeRecord) {
    plat::test::TempFolder folder;
    CWhiteDataSrc white;
    EXPECT_EQ(white.Open((folder / "none.wbg").c_str(), 4, 0), 0);
    std::string header = folder.Write("short.wbg", WhiteBytes(4, 0, 35));
    // A header followed by 35 bytes is one byte short of a 36-byte record, and a row size of 0 is
    // refused as well.
    EXPECT_EQ(white.Open(header.c_str(), 4, 0), 0);
    std::string good = folder.Write("good.wbg", WhiteBytes(4, 1));
    EXPECT_EQ(white.Open(good.c_str(), 0, 0), 0);
    EXPECT_FALSE(white.IsOpen());
}

} // namespace
