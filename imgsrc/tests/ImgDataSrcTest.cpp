#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/tests/ImgDataSrcFixture.h"
#include "platform/String.h"

#include <cstring>
#include <filesystem>

using namespace qelt::test;

namespace {

constexpr UINT32 kRasType = 0x3000; // a 48-byte layout type with colour tables

std::vector<BYTE> Row(const std::vector<BYTE> &line, int plane, int rowBytes) {
    return {line.begin() + plane * rowBytes, line.begin() + (plane + 1) * rowBytes};
}

} // namespace

TEST_F(ImageSourceTest, RasterFileHandsOutEveryLineAndPlane) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    const int width = 100, lines = 40, planes = 3, n = 13;
    ASSERT_TRUE(WritePatternPrt(program / "image.prt", width, lines, planes));

    // A wide path; the extension and the file name match ignoring case.
    const std::wstring wide = plat::ToWide((program / "image.PRT").c_str());
    ASSERT_EQ(source.OpenImg(wide.c_str(), 1), 1);
    const tag_PRT_IMAGE_INFO *info = source.GetImageInfo();
    EXPECT_EQ(static_cast<void *>(&source), static_cast<const void *>(info));
    EXPECT_EQ(info->imageType, PRT_FILE_SIGNATURE);
    EXPECT_EQ(info->bytesPerLine, n);
    EXPECT_EQ(info->lines, lines);
    EXPECT_EQ(info->width, width);
    EXPECT_EQ(info->planes, planes);
    EXPECT_EQ(info->bitsPerPixel, 1);
    ASSERT_NE(source.GetImageRipItem(), nullptr);
    EXPECT_EQ(source.GetDataSize(), INT64{lines} * planes * n);

    std::vector<BYTE> all(planes * n), row(n);
    for (int line = 0; line < lines; ++line) {
        const auto expected = PatternLine(line, planes, n);
        for (int plane = 0; plane < planes; ++plane) {
            ASSERT_EQ(source.GetLineData(row.data(), line, plane, 0), 1);
            ASSERT_EQ(row, Row(expected, plane, n)) << line << "/" << plane;
        }
        ASSERT_EQ(source.GetLineData(all.data(), line, -1, 0), 1);
        ASSERT_EQ(all, expected) << line;
    }

    const std::vector<BYTE> zeros(n, 0);
    row.assign(n, 0xEE);
    EXPECT_EQ(source.GetLineData(row.data(), 3, planes, 0), 1); // plane past the last: zeros
    EXPECT_EQ(row, zeros);
    row.assign(n, 0xEE);
    EXPECT_EQ(source.GetLineData(row.data(), lines, 0, 0), 1); // line past the last: zeros
    EXPECT_EQ(row, zeros);
    row.assign(n, 0xEE);
    EXPECT_EQ(source.GetLineData(row.data(), -1, 0, 0), 0); // negative: untouched
    EXPECT_EQ(row, std::vector<BYTE>(n, 0xEE));

    source.Close();
    EXPECT_EQ(source.GetImageRipItem(), nullptr);
    EXPECT_EQ(source.GetLineData(row.data(), 0, 0, 0), 0);
    EXPECT_EQ(source.GetDataSize(), 0);
}

TEST_F(ImageSourceTest, BottomUpCountsLinesFromTheEndUnlessRaw) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    ASSERT_TRUE(WritePatternPrt(program / "image.prt", 16, 10, 2));
    ASSERT_EQ(source.OpenImg((program / "image.prt").c_str(), 1 | IMGSRC_MODE_BOTTOM_UP), 1);
    std::vector<BYTE> row(2);
    ASSERT_EQ(source.GetLineData(row.data(), 0, 1, 0), 1);
    EXPECT_EQ(row, Row(PatternLine(9, 2, 2), 1, 2));
    ASSERT_EQ(source.GetLineData(row.data(), 0, 1, 1), 1);
    EXPECT_EQ(row, Row(PatternLine(0, 2, 2), 1, 2));
    ASSERT_EQ(source.GetLineData(row.data(), 9, 0, 0), 1);
    EXPECT_EQ(row, Row(PatternLine(0, 2, 2), 0, 2));
}

TEST_F(ImageSourceTest, ColourTableMapsOutputChannelsToStoredPlanes) {
    ASSERT_TRUE(
        WriteRdv(rip + "ras.rdv", MakeItem(kRasType, 48, "ras", "", 1), {MakeTable({3, 2, 1, 0})}));
    LoadRegistry();
    const int n = 5;
    ASSERT_TRUE(WriteRaster(
        program / "four.ras",
        {{0, kRasType}, {4, 360}, {8, 360}, {12, n}, {16, 3}, {20, 40}, {28, 4}, {36, 1}}, n, 4,
        3));
    ASSERT_EQ(source.OpenImg((program / "four.ras").c_str(), 1), 1);
    const auto stored = PatternLine(1, 4, n);
    std::vector<BYTE> row(n), all(4 * n);
    ASSERT_EQ(source.GetLineData(row.data(), 1, 0, 0), 1);
    EXPECT_EQ(row, Row(stored, 3, n));
    ASSERT_EQ(source.GetLineData(all.data(), 1, -1, 0), 1);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(Row(all, channel, n), Row(stored, 3 - channel, n)) << channel;
}

TEST_F(ImageSourceTest, ColourTableIsRequiredExceptForRasterPrintFiles) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    ASSERT_TRUE(
        WriteRdv(rip + "ras.rdv", MakeItem(kRasType, 48, "ras", "", 1), {MakeTable({3, 2, 1, 0})}));
    LoadRegistry();
    ASSERT_TRUE(WriteRaster(program / "six.ras",
                            {{0, kRasType}, {12, 2}, {16, 2}, {20, 16}, {28, 6}, {36, 1}}, 2, 6,
                            2));
    EXPECT_EQ(source.OpenImg((program / "six.ras").c_str(), 1), 0);
    ASSERT_TRUE(WriteRaster(program / "many.ras",
                            {{0, kRasType}, {12, 2}, {16, 2}, {20, 16}, {28, 16}, {36, 1}}, 2, 16,
                            2));
    EXPECT_EQ(source.OpenImg((program / "many.ras").c_str(), 1), 1); // above 15: stored order
    source.Close();
    ASSERT_TRUE(WritePatternPrt(program / "six.prt", 16, 2, 6));
    EXPECT_EQ(source.OpenImg((program / "six.prt").c_str(), 1), 1);
}

TEST_F(ImageSourceTest, SignaturelessFirstWordsSelectTheirLayouts) {
    const std::vector<tag_RIPCOLORTABLE> oneToOne = {MakeTable({0})};
    ASSERT_TRUE(WriteRdv(rip + "1578.rdv", MakeItem(1578, 280, "raw", "", 1), oneToOne));
    ASSERT_TRUE(WriteRdv(rip + "1579.rdv", MakeItem(1579, 152, "raw", "", 1), oneToOne));
    ASSERT_TRUE(WriteRdv(rip + "1580.rdv", MakeItem(1580, 1024, "raw", "", 1), oneToOne));
    LoadRegistry();
    struct Case {
        UINT32 firstWord;
        UINT32 h;
        std::map<size_t, UINT32> words; // width, lines, planes, bits of the layout
        UINT32 type;
    };
    const Case cases[] = {
        {0, 1024, {{16, 2}, {20, 3}, {24, 16}, {32, 1}}, 1580},
        {0xFAFA, 1024, {{16, 2}, {20, 3}, {24, 16}, {32, 1}}, 1580},
        {1200, 280, {{8, 16}, {12, 3}, {16, 1}, {20, 1}}, 1578},
        {4000, 152, {{4, 3}, {16, 1}, {24, 1}}, 1579},
    };
    for (const Case &c : cases) {
        std::vector<BYTE> bytes(c.h, 0);
        std::memcpy(bytes.data(), &c.firstWord, 4);
        for (const auto &[offset, value] : c.words)
            std::memcpy(bytes.data() + offset, &value, 4);
        const std::vector<BYTE> body(3 * 500, 0x5A);
        bytes.insert(bytes.end(), body.begin(), body.end());
        ASSERT_TRUE(WriteFile(program / "image.raw", bytes));
        ASSERT_EQ(source.OpenImg((program / "image.raw").c_str(), 1), 1) << c.firstWord;
        EXPECT_EQ(source.GetImageInfo()->imageType, c.type) << c.firstWord;
        EXPECT_EQ(source.GetImageRipItem()->signature, c.type) << c.firstWord;
        std::vector<BYTE> row(source.GetImageInfo()->bytesPerLine);
        EXPECT_EQ(source.GetLineData(row.data(), 2, 0, 0), 1);
        EXPECT_EQ(row[0], 0x5A);
        source.Close();
    }

    // An item of exactly the first word is taken before the ranges.
    ASSERT_TRUE(WriteRdv(rip + "1200.rdv", MakeItem(1200, 48, "raw", "", 1), oneToOne));
    LoadRegistry();
    ASSERT_TRUE(WriteRaster(program / "image.raw",
                            {{0, 1200}, {12, 2}, {16, 2}, {20, 16}, {28, 1}, {36, 1}}, 2, 1, 2));
    ASSERT_EQ(source.OpenImg((program / "image.raw").c_str(), 1), 1);
    EXPECT_EQ(source.GetImageRipItem()->signature, 1200u);
}

TEST_F(ImageSourceTest, BadImagesAreRefusedAndLeaveTheSourceClosed) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    ASSERT_TRUE(
        WriteRdv(rip + "ras.rdv", MakeItem(kRasType, 48, "ras", "", 1), {MakeTable({0, 5})}));
    ASSERT_TRUE(WriteRdv(rip + "short.rdv", MakeItem(0x3100, 20, "shr")));
    ASSERT_TRUE(WriteRdv(rip + "long.rdv", MakeItem(0x3200, 2000, "lng")));
    LoadRegistry();
    const UINT32 prt = PRT_FILE_SIGNATURE;
    struct Case {
        const char *what;
        const char *name;
        std::map<size_t, UINT32> words; // of a 48-byte header
        size_t keep;                    // bytes of the file kept (0: all)
    };
    const Case cases[] = {
        {"zero row bytes", "a.prt", {{0, prt}, {12, 0}, {16, 4}, {28, 1}, {36, 1}}, 0},
        {"negative row bytes", "a.prt", {{0, prt}, {12, 0xFFFFFFF0}, {16, 4}, {28, 1}}, 0},
        {"zero planes", "a.prt", {{0, prt}, {12, 4}, {16, 4}, {28, 0}, {36, 1}}, 0},
        {"negative lines", "a.prt", {{0, prt}, {12, 4}, {16, 0x80000000}, {28, 1}, {36, 1}}, 0},
        {"row bytes x planes overflow",
         "a.prt",
         {{0, prt}, {12, 0x10000001}, {16, 4}, {28, 16}, {36, 1}},
         0},
        {"huge row", "a.prt", {{0, prt}, {12, 0x7FFFFFFF}, {16, 4}, {28, 1}, {36, 1}}, 0},
        {"width beyond its row bytes",
         "a.prt",
         {{0, prt}, {12, 1}, {16, 4}, {20, 100}, {28, 1}},
         0},
        {"colour table entry not below the planes",
         "a.ras",
         {{0, kRasType}, {12, 4}, {16, 4}, {28, 2}, {36, 1}},
         0},
        {"header size below 48", "a.shr", {{0, 0x3100}, {12, 4}, {16, 4}, {28, 1}}, 0},
        {"header size above 1024", "a.lng", {{0, 0x3200}, {12, 4}, {16, 4}, {28, 1}}, 0},
        {"header cut short", "a.prt", {{0, prt}, {12, 4}, {16, 4}, {28, 1}, {36, 1}}, 30},
        {"fewer than 4 bytes", "a.prt", {{0, prt}}, 3},
        {"no RIP type for the signature", "a.prt", {{0, 0x9999}, {12, 4}, {16, 4}, {28, 1}}, 0},
        {"extension of no RIP type", "a.tif", {{0, prt}, {12, 4}, {16, 4}, {28, 1}, {36, 1}}, 0},
        {"no extension", "prt", {{0, prt}, {12, 4}, {16, 4}, {28, 1}, {36, 1}}, 0},
    };
    for (const Case &c : cases) {
        std::vector<BYTE> bytes(48 + 64, 0);
        for (const auto &[offset, value] : c.words)
            std::memcpy(bytes.data() + offset, &value, 4);
        if (c.keep != 0) bytes.resize(c.keep);
        ASSERT_TRUE(WriteFile(program / c.name, bytes));
        EXPECT_EQ(source.OpenImg((program / c.name).c_str(), 1), 0) << c.what;
        EXPECT_EQ(source.GetImageRipItem(), nullptr) << c.what;
    }
    EXPECT_EQ(source.OpenImg((program / "missing.prt").c_str(), 1), 0);
    std::filesystem::create_directories(program / "dir.prt");
    ASSERT_TRUE(WritePatternPrt(program / "dir.prt/image", 16, 2, 1));
    EXPECT_EQ(source.OpenImg((program / "dir.prt/image").c_str(), 1), 0); // no extension

    // The source still opens a good image afterwards.
    ASSERT_TRUE(WritePatternPrt(program / "good.prt", 16, 2, 1));
    EXPECT_EQ(source.OpenImg((program / "good.prt").c_str(), 1), 1);
}

TEST_F(ImageSourceTest, SecondOpenFailsAndKeepsTheFirstImage) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    ASSERT_TRUE(WritePatternPrt(program / "one.prt", 16, 4, 1));
    ASSERT_TRUE(WritePatternPrt(program / "two.prt", 24, 4, 1));
    ASSERT_EQ(source.OpenImg((program / "one.prt").c_str(), 1), 1);
    EXPECT_EQ(source.OpenImg((program / "two.prt").c_str(), 1), 0);
    EXPECT_EQ(source.GetImageInfo()->width, 16);
    std::vector<BYTE> row(2);
    ASSERT_EQ(source.GetLineData(row.data(), 3, 0, 0), 1);
    EXPECT_EQ(row, Row(PatternLine(3, 1, 2), 0, 2));
    source.Close();
    source.Close(); // harmless
    ASSERT_EQ(source.OpenImg((program / "two.prt").c_str(), 1), 1);
    EXPECT_EQ(source.GetImageInfo()->width, 24);
}

TEST_F(ImageSourceTest, TruncatedFileReadsWhiteWhereDataIsMissing) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    // 10 lines of 2 planes x 4 bytes announced, 5 lines and half of the sixth written; the last
    // inch is 3 lines (Y resolution 3 dpi).
    const int lines = 10, planes = 2, n = 4;
    qelt::RasterFileWriter writer;
    ASSERT_TRUE(writer.Create((program / "cut.prt").c_str(), 32, lines, planes, 1, 360, 3));
    for (int line = 0; line < 5; ++line)
        ASSERT_TRUE(writer.WriteLine(PatternLine(line, planes, n).data()));
    EXPECT_FALSE(writer.Close()); // fewer lines than announced
    {
        auto bytes = PatternLine(5, planes, n);
        FILE *file = std::fopen((program / "cut.prt").c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, 5, file);
        std::fclose(file);
    }
    ASSERT_EQ(source.OpenImg((program / "cut.prt").c_str(), 1), 1);
    std::vector<BYTE> all(planes * n);
    ASSERT_EQ(source.GetLineData(all.data(), 4, -1, 0), 1);
    ASSERT_EQ(source.GetLineData(all.data(), 5, -1, 0), 1);
    std::vector<BYTE> expected = PatternLine(5, planes, n);
    std::fill(expected.begin() + 5, expected.end(), 0);
    EXPECT_EQ(all, expected); // not the rest of line 4

    EXPECT_EQ(source.GetLineData(all.data(), 6, 0, 0), 0); // missing, outside the last inch
    EXPECT_EQ(source.GetLineData(all.data(), 7, 0, 0), 0);
    all.assign(planes * n, 0xEE);
    EXPECT_EQ(source.GetLineData(all.data(), 8, -1, 0), 1); // missing, in the last inch
    EXPECT_EQ(all, std::vector<BYTE>(planes * n, 0));
    std::vector<BYTE> row(n, 0xEE);
    EXPECT_EQ(source.GetLineData(row.data(), 9, 1, 0), 1);
    EXPECT_EQ(row, std::vector<BYTE>(n, 0));
}

TEST_F(ImageSourceTest, CopyTakesTheDescriptionButNeverTheOpenImage) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    LoadRegistry();
    ASSERT_TRUE(WritePatternPrt(program / "image.prt", 16, 4, 1));
    ASSERT_EQ(source.OpenImg((program / "image.prt").c_str(), 1), 1);
    std::vector<BYTE> row(2);
    {
        CImgDataSrc copy(source);
        EXPECT_EQ(copy.GetImageInfo()->width, 16);
        EXPECT_EQ(copy.GetImageRipItem(), nullptr);
        EXPECT_EQ(copy.GetLineData(row.data(), 0, 0, 0), 0);
        CImgDataSrc assigned;
        assigned = source;
        ASSERT_TRUE(WritePatternPrt(program / "other.prt", 24, 4, 1));
        EXPECT_EQ(assigned.OpenImg((program / "other.prt").c_str(), 1), 1); // same RIP folder
    } // the copies go; the original image stays open
    ASSERT_EQ(source.GetLineData(row.data(), 2, 0, 0), 1);
    EXPECT_EQ(row, Row(PatternLine(2, 1, 2), 0, 2));
}
