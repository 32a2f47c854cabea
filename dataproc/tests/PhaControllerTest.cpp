#include "dataproc/PhaController.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class CompanionIni : public ::testing::Test {
protected:
    // Writes the lines (CR LF ends, as the test-print generator writes them) and loads them.
    int Load(const std::string &text, float scale = 1.0f) {
        const std::string path = folder / "chart.adj.ini";
        std::ofstream(path, std::ios::binary) << text;
        return ini.LoadCompanionIni(path.c_str(), scale);
    }
    plat::test::TempFolder folder;
    CPHAController ini;
};

TEST_F(CompanionIni, DirectionsAndTheirRanges) {
    ASSERT_EQ(Load("; a calibration chart\r\n"
                   "{0}=<0~99>\r\n" // before any section: ignored
                   "[pdir]\r\n"
                   "{0}=<10~5>\r\n"      // bounds swapped
                   "{1}=<12>\r\n"        // a single value
                   "{1}=<20,30,40>\r\n"  // three single values
                   "{1}=<~50>\r\n"       // nothing
                   "{0,1}=<60~70>\r\n"   // two keys: ignored
                   "{ 1}=<80~90>\r\n"    // the last item is not trimmed: ignored
                   "{1}=<100~110> ; tail\r\n"
                   "[OTHER]\r\n"
                   "{1}=<200~210>\r\n"
                   "{1}=<300~310\r\n"),
              1);
    struct Case {
        int position, direction;
    } const cases[] = {{4, -1}, {5, 0},  {10, 0},   {12, 1},   {20, 1},  {30, 1},  {35, -1},
                       {50, -1}, {65, -1}, {85, -1}, {105, 1}, {205, -1}, {305, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.PassDirection(c.position), c.direction) << c.position;
    // Positions count printed lines: times the line scale before the ranges are asked.
    ini.SetLineScale(2.0f);
    EXPECT_EQ(ini.PassDirection(10), 1);
    EXPECT_EQ(ini.PassDirection(3), 0);
    EXPECT_EQ(ini.PassDirection(2), -1);
}

TEST_F(CompanionIni, NozzleRowsPrintOnlyTheLinesNamedForThem) {
    ini.SetMachineKey(6, 1, 2);
    ASSERT_EQ(Load("[PHLMASK]\r\n"
                   "{0,2}=<0~9>\r\n"          // combination 0, colour 2, head 0, row 0, both ways
                   "{0,3,0,1,1}=<5~6>\r\n"    // direction 1 only
                   "{0,3,0,16}=<0~100>\r\n"   // row out of range: ignored
                   "{0,-1}=<0~100>\r\n"       // negative: ignored
                   "{2,4,0,0}=<0~100>\r\n"),  // another combination
              1);
    EXPECT_EQ(ini.RowMayPrint(9, 2, 0, 0, 0), 1);
    EXPECT_EQ(ini.RowMayPrint(9, 2, 0, 0, 1), 1);
    EXPECT_EQ(ini.RowMayPrint(10, 2, 0, 0, 1), 0);
    EXPECT_EQ(ini.RowMayPrint(5, 3, 0, 1, 1), 1);
    EXPECT_EQ(ini.RowMayPrint(5, 3, 0, 1, 0), 0);
    EXPECT_EQ(ini.RowMayPrint(5, 1, 0, 0, 0), 0) << "a row no entry names prints nothing";
    EXPECT_EQ(ini.RowMayPrint(5, 4, 0, 0, 0), 0);
    EXPECT_EQ(ini.RowMayPrint(5, 99, 0, 0, 0), 0);

    // [PHCMB] for this machine picks the combination; a value out of 0..7 gives 0.
    ASSERT_EQ(Load("[PHCMB]\r\n{6,1,3}=5\r\n{6,1,2}=2\r\n[PHLMASK]\r\n{2,4,0,0}=<0~100>\r\n"), 1);
    EXPECT_EQ(ini.Combination(), 2);
    EXPECT_EQ(ini.RowMayPrint(50, 4, 0, 0, 1), 1);
    ASSERT_EQ(Load("[PHCMB]\r\n{6,1,2}=9\r\n"), 1);
    EXPECT_EQ(ini.Combination(), 0);
    EXPECT_EQ(ini.RowMayPrint(50, 4, 0, 0, 1), 0) << "the second file's load drops the ranges";
}

TEST_F(CompanionIni, ValuesAndTheirResetOnEveryLoad) {
    ASSERT_EQ(Load("[PSTPRATE]\r\n{RATE}=0.75\r\n[PIMGUNIT]\r\n{RE_LINES}=240\r\n"
                   "[PCTL]\r\n{CTLVAL}=1025\r\n"),
              1);
    EXPECT_FLOAT_EQ(ini.StepRate(), 0.75f);
    EXPECT_EQ(ini.RepeatUnitLines(), 240);
    EXPECT_EQ(ini.ReplacementFlags(), 1025);
    ASSERT_EQ(Load("[pstprate]\r\n{rate}=0 \r\n"), 1);
    EXPECT_FLOAT_EQ(ini.StepRate(), 0.0f);
    EXPECT_EQ(ini.RepeatUnitLines(), 0);
    EXPECT_EQ(ini.ReplacementFlags(), 0);
    // An 11-digit value is held at the int range.
    ASSERT_EQ(Load("[PDIR]\r\n{0}=<0~99999999999>\r\n"), 1);
    EXPECT_EQ(ini.PassDirection(2000000000), 0);
    EXPECT_EQ(ini.LoadCompanionIni((folder / "missing.ini").c_str(), 1.0f), 0);
    EXPECT_EQ(ini.PassDirection(5), -1);
    EXPECT_FLOAT_EQ(ini.StepRate(), 1.0f);
}

} // namespace
