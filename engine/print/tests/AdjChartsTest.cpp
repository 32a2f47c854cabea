/*
 * Checks GenerateAdjRaster, which writes an adjustment chart raster for a chart type and three
 * arguments under TstFile in the program folder, together with a text companion named after it
 * with ".ini". SetUp fills a zeroed print-parameter record and a zeroed head record, and points
 * the shared setup at them. Each test then calls Generate and reads the results back: the chart
 * through ReadChart, where its header words and ink are compared, and the companion as text, where
 * its CRLF sections ([PDIR], [PHCMB], [PIMGUNIT], [PHLMASK]) are matched. The last test loads
 * companions into CPHAController to show that the data processing accepts what is written.
 */
#include "engine/print/AdjCharts.h"

#include "dataproc/PhaController.h"
#include "editors/common/tests/ChartReader.h"
#include "platform/Path.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Reads the whole file without newline translation, so the CRLF ends the companions are checked
// for survive; a file that cannot be opened gives an empty string.
std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AdjCharts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The registry of RIP types as the program folder holds it.
        CImgDataSrc source;
        source.Init(plat::ProgramFolder().c_str());
    }

    void SetUp() override {
        // Every field not set below stays 0, for example headType, which later tests set to 17 to
        // change the output.
        std::memset(m_param.get(), 0, sizeof *m_param);
        tag_PRINT_PARAM &p = *m_param;
        const FLOAT encoder = 720.0f;
        // The encoder resolution (the E 720 of the case table) is stored as the bits of a float in
        // the testPrintSetting word.
        std::memcpy(&p.testPrintSetting, &encoder, 4);
        p.yDpi = 600;
        p.headRepeatCount = 2; // I
        p.nozzlesPerRow = 256; // R
        p.headsPerColour = 2;  // H
        p.colourCount = 4;     // C
        p.rowsPerHead = 2;     // K
        // headOption acts as the X direction word: it is set here, and one test clears it so that
        // the two [PDIR] directions change places.
        p.headOption = 1;
        std::memset(m_heads.get(), 0, sizeof *m_heads);
        std::strcpy(m_heads->colorName[0], "Cyan");
        std::strcpy(m_heads->colorName[1], "Magenta");
        setup.param = m_param.get();
        setup.heads = m_heads.get();
        // The trailing slash lets the generator append "TstFile/..." directly; Chart() builds the
        // same paths without it.
        setup.programFolder = m_folder.Path() + "/";
    }

    // Returns the written chart's path, or an empty string when the type or the parameters are
    // refused.
    std::string Generate(UINT32 type, INT32 a = 0, UINT32 b = 0, INT32 c = 0) {
        return ktx::GenerateAdjRaster(setup, type, a, b, c);
    }
    std::string Chart(const char *name) const { return m_folder.Path() + "/TstFile/" + name; }

    tag_PRINT_PARAM &Param() { return *m_param; }
    // The setup holds pointers to the fixture's records, so a Param() change made after SetUp
    // reaches the next Generate.
    ktx::AdjChartSetup setup;

private:
    plat::test::TempFolder m_folder;
    std::unique_ptr<tag_PRINT_PARAM> m_param = std::make_unique<tag_PRINT_PARAM>();
    std::unique_ptr<tag_PrintHeadOpt> m_heads = std::make_unique<tag_PrintHeadOpt>();
};

} // namespace

// In the table, type 10 writes the same file as type 1 with four times the lines, and types 7 and
// 9 write under the names of types 4 and 5; a row with a null png saves no picture.
TEST_F(AdjCharts, EveryTypeWritesItsRasterAndCompanion) {
    // E 720, Yr 600, I 2, R 256, H 2, C 4, K 2.
    const struct {
        UINT32 type;
        INT32 a;
        UINT32 b;
        INT32 c;
        const char *file;
        int rowBytes, lines, planes, xDpi, yDpi;
        const char *png;
    } cases[] = {
        {1, 1, 0, 0, "VerticalStp.adj", 4 * 128, 2 * 256 * 2, 4, 720, 300, "VerticalStp"},
        {10, -1, 0, 0, "VerticalStp.adj", 4 * 128, 4 * 2 * 256 * 2, 4, 720, 300, nullptr},
        {2, 0, 0, 1, "APStpLine.adj", 1000, 2 * 256, 4, 360, 300, "APStpLine"},
        {3, 0, 0, 0, "APCLROT-C0.adj", 4 * 256, 256 * 2, 5, 720, 300, "APCLROT-C0"},
        {6, 1, 0, 0, "APCLROT-C1.adj", 4 * 256, 256 * 2, 5, 720, 300, "APCLROT-C1"},
        {4, 0, 2, 0, "APRETDIV-2.adj", 1200, 2 * 512, 4, 720, 600, "APRETDIV-2"},
        {7, 0, 0, 0, "APRETDIV-0.adj", 1200, 2 * 512, 4, 720, 600, nullptr},
        {5, 0, 0, 0, "APPhYDirOff.adj", 3 * 168, 2 * 1200 * 2, 5, 360, 1200, "APPhYDirOff"},
        {9, 0, 0, 0, "APPhYDirOff.adj", 3 * 168, 2 * 1200, 5, 360, 1200, nullptr},
        {8, 1, 2, 0, "APCLROT-1.adj", 4 * 256, 2 * 256 * 2, 5, 720, 300, "APCLROT-1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file + std::string(" type ") + std::to_string(c.type));
        const std::string path = Generate(c.type, c.a, c.b, c.c);
        ASSERT_FALSE(path.empty());
        // The returned path may not be in resolved form; once resolved it must name the chart
        // under TstFile.
        EXPECT_EQ(Chart(c.file), plat::ResolvePath(path.c_str()));
        editcommon::test::Chart chart;
        ASSERT_TRUE(editcommon::test::ReadChart(Chart(c.file), chart));
        // Word 5 is rowBytes × 8, for example 4 × 128 = 512 bytes giving 4096 for VerticalStp;
        // word 7 is the plane count, and the remaining words are fixed.
        const UINT32 header[12] = {0x2012u,
                                   static_cast<UINT32>(c.xDpi),
                                   static_cast<UINT32>(c.yDpi),
                                   static_cast<UINT32>(c.rowBytes),
                                   static_cast<UINT32>(c.lines),
                                   static_cast<UINT32>(c.rowBytes * 8),
                                   0,
                                   static_cast<UINT32>(c.planes),
                                   0,
                                   1,
                                   0,
                                   0};
        for (int w = 0; w < 12; ++w) EXPECT_EQ(header[w], chart.header[w]) << "word " << w;
        // At least one non-zero byte must appear, so a blank chart fails.
        bool inked = false;
        for (const auto &line : chart.lines)
            for (BYTE x : line) inked = inked || x != 0;
        EXPECT_TRUE(inked);
        const std::string ini = ReadText(Chart(c.file) + ".ini");
        EXPECT_NE(std::string::npos, ini.find("[PDIR]\r\n{")) << ini.substr(0, 200);
        // The key {4,2,2} is the same one the reader is given through SetMachineKey in the last
        // test.
        EXPECT_NE(std::string::npos, ini.find("[PHCMB]\r\n{4,2,2}=0\r\n"));
        EXPECT_NE(std::string::npos, ini.find("[PHLMASK]\r\n{0,"));
        if (c.png) editcommon::test::SaveChartPng(chart, c.png);
    }
}

TEST_F(AdjCharts, BidirectionalCompanionTakesTheHalfHeightAsItsUnit) {
    // With b = 2, type 7 writes APRETDIV-2, the file type 4 writes with the same b: the name's
    // suffix follows b.
    ASSERT_FALSE(Generate(7, 0, 2).empty());
    // The repeat unit is 512, half of the 1024-line chart, and the two passes split the lines at
    // 502.
    EXPECT_EQ("[PDIR]\r\n{0}=<502~1024>\r\n{1}=<-5000~502>\r\n"
              "[PHCMB]\r\n{4,2,2}=0\r\n"
              "[PSTPRATE]\r\n{RATE}=0 \r\n"
              "[PIMGUNIT]\r\n{RE_LINES}=512\r\n"
              "[PHLMASK]\r\n{0,0,0,0}=<0~1024>\r\n{0,1,0,0}=<0~1024>\r\n{0,2,0,0}=<0~1024>\r\n"
              "{0,3,0,0}=<0~1024>\r\n",
              ReadText(Chart("APRETDIV-2.adj.ini")));
    // With the X direction word clear the two directions change places; head type 17 leaves out
    // its hidden nozzles.
    Param().headOption = 0;
    Param().headType = 17;
    // Head type 17 halves the unit to 256 and moves the split to 118.
    ASSERT_FALSE(Generate(4, 0, 1).empty());
    const std::string ini = ReadText(Chart("APRETDIV-1.adj.ini"));
    // A find result of 0 means the [PDIR] section opens the file.
    EXPECT_EQ(0u, ini.find("[PDIR]\r\n{0}=<-5000~118>\r\n{1}=<118~512>\r\n")) << ini;
    EXPECT_NE(std::string::npos, ini.find("{RE_LINES}=256\r\n"));
}

TEST_F(AdjCharts, ColourOffsetMasksGiveEachHeadAndChannelItsBlock) {
    ASSERT_FALSE(Generate(3, 0).empty());
    const std::string ini = ReadText(Chart("APCLROT-C0.adj.ini"));
    EXPECT_EQ(0u, ini.find("[PDIR]\r\n{0}=<-8000~512>\r\n{1}=<512~1512>\r\n")) << ini;
    EXPECT_NE(std::string::npos, ini.find("{RE_LINES}=512\r\n"));
    EXPECT_NE(std::string::npos, ini.find("{0,0,0,1}=<0~512>\r\n"));
    // g = 256 / 2 lines per block; block n = channel + head x 2.
    EXPECT_NE(std::string::npos, ini.find("{0,1,0,0}=<0~128>\r\n{0,1,0,1}=<128~256>\r\n"
                                          "{0,1,1,0}=<256~384>\r\n{0,1,1,1}=<384~512>\r\n"));
    // For type 8 the suffix follows a, not b: a = 0 gives APCLROT-0.
    ASSERT_FALSE(Generate(8, 0, 2).empty());
    const std::string groups = ReadText(Chart("APCLROT-0.adj.ini"));
    EXPECT_EQ(0u, groups.find("[PDIR]\r\n{0}=<-4000~1024>\r\n")) << groups;
    // This mask has two ranges 512 lines apart, one in each half of the 1024-line chart.
    EXPECT_NE(std::string::npos, groups.find("{0,3,1,1}=<384~512><896~1024>\r\n")) << groups;
}

TEST_F(AdjCharts, StepLineCompanionOnlyForOneOrAllPasses) {
    // With three heads per colour, the c argument decides whether a companion is written: 1 writes
    // one, 2 deletes an older one, and 3 writes one again.
    Param().headsPerColour = 3;
    const std::string ini = Chart("APStpLine.adj.ini");
    ASSERT_FALSE(Generate(2, 0, 0, 1).empty());
    EXPECT_TRUE(std::filesystem::exists(ini));
    ASSERT_FALSE(Generate(2, 0, 0, 2).empty());
    EXPECT_FALSE(std::filesystem::exists(ini)) << "an older companion is deleted";
    editcommon::test::Chart chart;
    ASSERT_TRUE(editcommon::test::ReadChart(Chart("APStpLine.adj"), chart));
    EXPECT_EQ(2 * 256 * 3, chart.info.lines) << "passes below the head count span every head";
    ASSERT_FALSE(Generate(2, 0, 0, 3).empty());
    // Head index 2 in the key exists only because there are three heads per colour.
    EXPECT_NE(std::string::npos, ReadText(ini).find("{0,1,2,1}=<0~512>\r\n"));
}

TEST_F(AdjCharts, RefusalsWriteNothing) {
    // Types 0 and 11 lie outside the 1..10 the case table covers.
    EXPECT_TRUE(Generate(0).empty());
    EXPECT_TRUE(Generate(11).empty());
    Param().headRepeatCount = 0;
    EXPECT_TRUE(Generate(4).empty()) << "no interleave";
    Param().headRepeatCount = 2;
    Param().headType = 17;
    Param().nozzlesPerRow = 100; // fewer nozzles than type 17 hides
    for (UINT32 type : {1, 2, 3, 4, 6, 7, 8, 10})
        EXPECT_TRUE(Generate(type, 1, 1, 1).empty()) << type;

    // A chart file that cannot be created: no companion either.
    Param().headType = 0;
    Param().nozzlesPerRow = 256;
    // A regular file is created where the TstFile folder would go (Chart("") without its trailing
    // slash), so the chart cannot be created.
    std::ofstream(Chart("").substr(0, Chart("").size() - 1)) << "a file, not a folder";
    EXPECT_TRUE(Generate(4).empty());
}

TEST_F(AdjCharts, CompanionFilesReadBackWithTheDataProcessing) {
    CPHAController reader;
    reader.SetMachineKey(4, 2, 2);
    ASSERT_FALSE(Generate(7, 0, 0).empty());
    // LoadCompanionIni returns 1 once it has parsed the file; the second argument here is 1.0f.
    ASSERT_EQ(1, reader.LoadCompanionIni(Chart("APRETDIV-0.adj.ini").c_str(), 1.0f));
    EXPECT_EQ(512, reader.RepeatUnitLines());
    EXPECT_EQ(1, reader.PassDirection(100)); // the X direction word set: the first half returns
    EXPECT_EQ(0, reader.PassDirection(700));
    EXPECT_EQ(1, reader.RowMayPrint(10, 3, 0, 0, 0));
    EXPECT_EQ(0, reader.RowMayPrint(10, 3, 1, 0, 0)) << "a head the file does not name";

    ASSERT_FALSE(Generate(3, 0).empty());
    ASSERT_EQ(1, reader.LoadCompanionIni(Chart("APCLROT-C0.adj.ini").c_str(), 1.0f));
    EXPECT_EQ(1, reader.RowMayPrint(130, 1, 0, 1, 0)); // block 1 of colour 1: lines 128..256
    EXPECT_EQ(0, reader.RowMayPrint(10, 1, 0, 1, 0));
    EXPECT_EQ(1, reader.RowMayPrint(10, 0, 0, 1, 0)) << "the reference colour prints everywhere";

    ASSERT_FALSE(Generate(1, 2).empty());
    ASSERT_EQ(1, reader.LoadCompanionIni(Chart("VerticalStp.adj.ini").c_str(), 1.0f));
    EXPECT_FLOAT_EQ(1.0f, reader.StepRate()); // 1 / 2 heads x 2 passes
    // 2 × 2 × 256 = 1024 lines.
    EXPECT_EQ(2 * 2 * 256, reader.RepeatUnitLines());
}
