#include "dataproc/FormMasks.h"

#include "dataproc/ErrorHalftone.h"
#include "dataproc/ModulePaths.h"
#include "dataproc/PrintDataProc.h"
#include "dataproc/tests/FakeJob.h"
#include "platform/Path.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

using namespace tarnix;
using namespace tarnix::test;

namespace {

int Dots(const BYTE *row, int bytes) {
    return std::accumulate(row, row + bytes, 0,
                           [](int n, BYTE b) { return n + __builtin_popcount(b); });
}

std::vector<BYTE> Row(const std::vector<BYTE> &rows, int r, int bytes) {
    return {rows.begin() + std::ptrdiff_t(r) * bytes, rows.begin() + std::ptrdiff_t(r + 1) * bytes};
}

TEST(FormMasks, ScreenDotsWidenByBitsAndXStepAndDoubleForAFineXResolution) {
    struct Case {
        int bits, xStep;
        double imageX, machineY;
        int widen;
    };
    const Case cases[] = {
        {1, 1, 360, 360, 1},  {2, 1, 360, 360, 2},
        {1, 1, 720, 600, 2},  {2, 2, 720, 600, 4}, // 360 per X step is not above 660
        {2, 2, 1440, 600, 8}, {0, 0, 360, 360, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HalfScreenWidening(c.bits, c.xStep, c.imageX, c.machineY), c.widen)
            << c.bits << " " << c.xStep << " " << c.imageX;
}

// Per pattern row the pattern itself, then its second, fourth, ... set dots and its second,
// fourth, ... clear dots: set dots 0, 1, 4, 6 and clear dots 2, 3, 5, 7 of 1100 1010 leave dots
// 1 and 6, and 3 and 7.
TEST(FormMasks, AScreenPatternGivesItsRowAndEverySecondDotOfEachKind) {
    BYTE bits[] = {0xF0, 0xCA};
    const tag_NetDotData pattern{bits, 2, 1, 2};
    const std::vector<BYTE> narrow = HalfScreenRows(pattern, 3, 1);
    EXPECT_EQ(narrow, (std::vector<BYTE>{0xF0, 0xF0, 0xF0, 0x55, 0x55, 0x55, //
                                         0xCA, 0xCA, 0xCA, 0x53, 0x53, 0x53}));
    // Two bits a dot: 0x53 = 01 01 00 11 becomes 0011 0011 0000 1111, repeated along the line.
    const std::vector<BYTE> wide = HalfScreenRows(pattern, 5, 2);
    EXPECT_EQ(Row(wide, 3, 5), (std::vector<BYTE>{0x33, 0x0F, 0x33, 0x0F, 0x33}));

    EXPECT_TRUE(HalfScreenRows(tag_NetDotData{bits, 1, 1, 2}, 4, 1).empty()) << "short data";
    EXPECT_TRUE(HalfScreenRows(tag_NetDotData{nullptr, 2, 1, 2}, 4, 1).empty());
    EXPECT_TRUE(HalfScreenRows(pattern, 0, 1).empty());
}

TEST(FormMasks, TheProcessorMakesTheRowsAtTheJobsLineAndWidening) {
    std::unique_ptr<tag_PRINT_PARAM> param = MakeParam();
    param->yDpi = 360;
    CPrintDataProc proc;
    proc.SetPrintParam(param.get());
    BYTE bits[] = {0xF0, 0xCA};
    const tag_NetDotData pattern{bits, 2, 1, 2};
    tag_NetDotData mask{};
    EXPECT_EQ(proc.InitHalfSrceenFormFile(&pattern, &mask), 0) << "no job line";
    JobValues &job = ProcAccess::Job(proc);
    job.nRowBytes = 10;
    job.nBits = 2;
    job.nXStep = 1;
    job.anLayer0[IPM_IMG_XRES] = 720; // above 1.1 x 360: four bits a dot
    ASSERT_EQ(proc.InitHalfSrceenFormFile(&pattern, &mask), 1);
    EXPECT_EQ(mask.nRows, 4);
    EXPECT_EQ(mask.nBytesPerRow, 12);
    EXPECT_EQ(mask.nLength, 48);
    // 0xCA = 1100 1010 with four bits a dot.
    const std::vector<BYTE> row(mask.pBits + 24, mask.pBits + 36);
    EXPECT_EQ(row, (std::vector<BYTE>{0xFF, 0x00, 0xF0, 0xF0, 0xFF, 0x00, 0xF0, 0xF0, 0xFF, 0x00,
                                      0xF0, 0xF0}));
    std::free(mask.pBits);
    EXPECT_EQ(proc.InitHalfSrceenFormFile(nullptr, &mask), 0);
}

// A module folder with the grey-to-1-bit module and a "Medium" folder of mask files.
class MediumMasks : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_symlink(plat::ProgramFolder() + "/qztemp.so", folder / "qztemp.so");
        SetModuleFolder(folder.Path());
    }
    void TearDown() override { SetModuleFolder(plat::ProgramFolder()); }
    // A mask file whose byte i is its number i.
    void Put(const std::string &name, size_t bytes) {
        std::string content(bytes, '\0');
        for (size_t i = 0; i < bytes; ++i)
            content[i] = char(i);
        folder.Write("Medium/" + name, content);
    }
    std::string Medium() const { return GetModulePaths().medium; }

    plat::test::TempFolder folder;
};

TEST_F(MediumMasks, TheFileOfThePassCountGivesItsPlanesWidened) {
    Put("14-2-3.dat", 14 * 6);
    Put("4-2-3-fine.dat", 4 * 6);
    Put("4-2-3-z.dat", 5); // later in name order
    MediumMask m;
    ASSERT_TRUE(ReadMediumMask(Medium(), 4, 2, 8, 0, m));
    EXPECT_EQ(std::filesystem::path(m.file).filename(), "4-2-3-fine.dat");
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.fileRowBytes, 3);
    ASSERT_EQ(m.planes.size(), size_t(4 * 2 * 8));
    // Plane 3, row 1 is file row 7: bytes 21, 22, 23, two bits a dot, repeated along the line.
    EXPECT_EQ(Row(m.planes, 7, 8),
              (std::vector<BYTE>{0x03, 0x33, 0x03, 0x3C, 0x03, 0x3F, 0x03, 0x33}));
    EXPECT_TRUE(m.feather.empty());

    // The feather rows fade from almost every dot to almost none.
    ASSERT_TRUE(ReadMediumMask(Medium(), 4, 1, 8, 8, m));
    ASSERT_EQ(m.feather.size(), size_t(8 * 8));
    EXPECT_GT(Dots(m.feather.data(), 8), 56);
    EXPECT_LT(Dots(m.feather.data() + 7 * 8, 8), 8);
}

TEST_F(MediumMasks, AFileOfAnotherLengthOrNameIsNotTaken) {
    Put("2-4-2.dat", 2 * 4 * 2 + 1); // the first of its pass count: too long
    Put("2-4-3.dat", 2 * 4 * 3);
    Put("3-x-2.dat", 3 * 2);
    Put("3-2.dat", 3 * 2);
    Put("5-1-1.bin", 5);
    Put("16-1073741824-1073741824.dat", 0); // sizes whose product wraps to its length
    MediumMask m;
    EXPECT_FALSE(ReadMediumMask(Medium(), 2, 1, 8, 0, m));
    EXPECT_TRUE(m.planes.empty());
    EXPECT_FALSE(ReadMediumMask(Medium(), 3, 1, 8, 0, m));
    EXPECT_FALSE(ReadMediumMask(Medium(), 5, 1, 8, 0, m));
    EXPECT_FALSE(ReadMediumMask(Medium(), 16, 1, 8, 0, m));
    EXPECT_FALSE(ReadMediumMask(folder / "none", 2, 1, 8, 0, m));
}

TEST_F(MediumMasks, TheProcessorReadsTheMaskOfItsJobsPasses) {
    Put("2-3-4.dat", 2 * 3 * 4);
    CPrintDataProc proc;
    tag_NetDotData planes{}, feather{};
    JobValues &job = ProcAccess::Job(proc);
    job.nRowBytes = 6;
    job.nSubPassMul = 2;
    ASSERT_EQ(proc.InitErrorNetDot2(&planes, &feather), 1);
    EXPECT_EQ(planes.nRows, 6);
    EXPECT_EQ(planes.nBytesPerRow, 8);
    EXPECT_EQ(planes.pBits[8 * 5 + 1], 21) << "file row 5 along the line";
    EXPECT_EQ(feather.nRows, 0);
    EXPECT_EQ(feather.pBits, nullptr);
    std::free(planes.pBits);
    job.nSubPassMul = 3;
    EXPECT_EQ(proc.InitErrorNetDot2(&planes, &feather), 0) << "no file for three passes";
}

} // namespace
