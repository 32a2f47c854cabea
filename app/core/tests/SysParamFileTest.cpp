// "sysparam.cfg" and its twin: which file is taken, how a damaged pair is kept, what is written.
#include "app/core/ConfigChecksums.h"
#include "app/core/RecordFigures.h"
#include "app/core/SysParamFile.h"
#include "records/Figures.h"
#include "records/ParamCounts.h"
#include "records/PrintParamInit.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace zira;

namespace {

// A record the file side marks by its X resolution.
std::unique_ptr<tag_PRINT_PARAM> Record(float xDpi) {
    auto p = std::make_unique<tag_PRINT_PARAM>();
    std::memset(p.get(), 0, sizeof *p);
    p->xDpi = xDpi;
    p->channelMap[0][0][0] = 5;
    return p;
}

// The file image of a record, with its checksum.
std::vector<BYTE> FileImage(const tag_PRINT_PARAM &p) {
    std::vector<BYTE> image(kSysParamFileSize);
    ktx::PrintParamFileImage(p, image.data());
    const UINT64 sum = ParamChecksum(image.data(), kSysParamChecksumAt);
    std::memcpy(image.data() + kSysParamChecksumAt, &sum, 8);
    return image;
}

std::vector<BYTE> Image(float xDpi) {
    return FileImage(*Record(xDpi));
}

std::string Str(const std::vector<BYTE> &b) {
    return std::string(b.begin(), b.end());
}

// The file and its twin written from a record, then read over another.
SysParamRead ReadPairOf(const tag_PRINT_PARAM &written, const plat::test::TempFolder &folder,
                        tag_PRINT_PARAM &record) {
    const std::vector<BYTE> image = FileImage(written);
    folder.Write("sysparam.cfg", Str(image));
    folder.Write("sysparam.cfg.dat", Str(image));
    tag_InkJetVolTbl table{};
    return ReadSysParamFiles(folder / "sysparam.cfg", record, &table);
}

} // namespace

TEST(SysParamFile, WhichFileIsTaken) {
    std::vector<BYTE> badSum = Image(300);
    badSum[100] ^= 1;
    std::vector<BYTE> early(Image(300));
    early.resize(kSysParamEarlierA);
    std::vector<BYTE> early2(Image(300));
    early2.resize(kSysParamEarlierB);
    std::vector<BYTE> longer = Image(300);
    longer.push_back(0); // 132121 bytes: summed over 132113, normally wrong
    std::vector<BYTE> zero(kSysParamFileSize, 0);
    const UINT64 marker = kParamChecksumMarker; // a record of sum 0 carries the marker
    std::memcpy(zero.data() + kSysParamChecksumAt, &marker, 8);
    struct Case {
        const char *name;
        std::vector<BYTE> main, twin;
        float xDpi; // of the record afterwards: 100 current, 300 the file, 600 the twin
        bool valid, earlier;
    };
    const Case cases[] = {
        {"valid", Image(300), Image(600), 300, true, false},
        {"131288 bytes: earlier layout", early, Image(600), 300, true, true},
        {"132120 bytes: earlier layout", early2, Image(600), 300, true, true},
        {"132121 bytes: the twin", longer, Image(600), 600, true, false},
        {"wrong sum: the twin", badSum, Image(600), 600, true, false},
        {"the marker is never accepted", zero, zero, 100, false, false},
        {"10 bytes: the twin", std::vector<BYTE>(10, 1), Image(600), 600, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        plat::test::TempFolder folder;
        const std::string path = folder.Write("sysparam.cfg", Str(c.main));
        folder.Write("sysparam.cfg.dat", Str(c.twin));
        auto record = Record(100);
        tag_InkJetVolTbl table;
        const SysParamRead r = ReadSysParamFiles(path, *record, &table);
        EXPECT_EQ(c.valid, r.valid);
        EXPECT_EQ(c.earlier, r.earlierLayout);
        EXPECT_EQ(c.xDpi, record->xDpi);
        EXPECT_EQ(r.valid ? &table : nullptr, record->inkVolTable);
    }
}

// A file whose sum is right but whose figures are not (a NaN or huge resolution) is as unusable
// as a damaged one: the twin is taken, and the refusal names the file and the field.
TEST(SysParamFile, AFigureOutOfRangeMakesAFileUnusable) {
    plat::test::TempFolder folder;
    const std::string path = folder / "sysparam.cfg";
    auto spoiled = Record(300);
    spoiled->yDpi = std::numeric_limits<float>::quiet_NaN();
    const std::vector<BYTE> image = FileImage(*spoiled);
    folder.Write("sysparam.cfg", Str(image));
    folder.Write("sysparam.cfg.dat", Str(Image(600)));
    auto record = Record(100);
    tag_InkJetVolTbl table{};
    SysParamRead r = ReadSysParamFiles(path, *record, &table);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(600.0f, record->xDpi);
    EXPECT_EQ(path + ": yDpi is out of range", r.refused);
    folder.Write("sysparam.cfg.dat", Str(image));
    record = Record(100);
    r = ReadSysParamFiles(path, *record, &table);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(100.0f, record->xDpi);
    EXPECT_EQ(path + ": yDpi is out of range", r.refused);
}

// Every figure that becomes an integer somewhere is checked as the file is read: NaN, infinity,
// a resolution that divides into infinity and a figure beyond any machine are each refused with
// the file and the field named; the load-time defaults pass.
TEST(SysParamFile, EachFigureThatBecomesAnIntegerIsChecked) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *field;
        void (*spoil)(tag_PRINT_PARAM &);
    };
    const Case cases[] = {
        {"wipeXPos", [](tag_PRINT_PARAM &p) { p.wipeXPos = kNaN; }},
        {"yEncoderScale", [](tag_PRINT_PARAM &p) { p.yEncoderScale = kNaN; }},
        {"skewXFactor", [](tag_PRINT_PARAM &p) { p.skewXFactor = kNaN; }},
        {"yDpi", [](tag_PRINT_PARAM &p) { p.yDpi = 1e-30f; }},
        {"xDpi", [](tag_PRINT_PARAM &p) { p.xDpi = kInf; }},
        {"margin", [](tag_PRINT_PARAM &p) { p.margin = 1e30f; }},
        {"extInkTime1", [](tag_PRINT_PARAM &p) { p.extInkTime1 = -kInf; }},
        {"headHeightSpeed", [](tag_PRINT_PARAM &p) { p.headHeightSpeed = 3e9f; }},
        {"rollClip", [](tag_PRINT_PARAM &p) { p.rollClip = kNaN; }},
        {"colourFactor", [](tag_PRINT_PARAM &p) { p.colourFactor[7] = kInf; }},
        {"voltageB", [](tag_PRINT_PARAM &p) { p.voltageB[200] = kNaN; }},
    };
    plat::test::TempFolder folder;
    const std::string path = folder / "sysparam.cfg";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        auto spoiled = std::make_unique<tag_PRINT_PARAM>();
        ktx::InitPrintParamDefaults(*spoiled);
        EXPECT_EQ(nullptr, ParamFigureOutOfRange(*spoiled));
        c.spoil(*spoiled);
        auto record = Record(100);
        const SysParamRead r = ReadPairOf(*spoiled, folder, *record);
        EXPECT_FALSE(r.valid);
        EXPECT_EQ(100.0f, record->xDpi);
        EXPECT_EQ(path + ": " + c.field + " is out of range", r.refused);
    }
    // A resolution not set yet is no figure out of range.
    auto unset = std::make_unique<tag_PRINT_PARAM>();
    ktx::InitPrintParamDefaults(*unset);
    unset->yDpi = 0;
    EXPECT_EQ(nullptr, ParamFigureOutOfRange(*unset));
}

// The counts that size a job's buffers and loops are checked as the file is read: each at its
// most is taken; one beyond it, a negative one and one near the end of the int range (a row of as
// many nozzles overflowed the processor's scratch size) are refused with the field named, the
// record left as it was.
TEST(SysParamFile, EachCountThatSizesABufferIsChecked) {
    plat::test::TempFolder folder;
    const std::string path = folder / "sysparam.cfg";
    for (const ktx::ParamCount &c : ktx::kParamCounts)
        for (INT32 value : {c.most, c.most + 1, -1, INT32_MAX - 64}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << value);
            auto spoiled = std::make_unique<tag_PRINT_PARAM>();
            ktx::InitPrintParamDefaults(*spoiled);
            (*spoiled).*c.field = value;
            auto record = Record(100);
            const SysParamRead r = ReadPairOf(*spoiled, folder, *record);
            const bool taken = value == c.most;
            EXPECT_EQ(taken, r.valid);
            EXPECT_EQ(taken ? value : 0, (*record).*c.field);
            EXPECT_EQ(taken ? "" : path + ": " + c.name + " is out of range", r.refused);
        }
}

// The conversions hold a figure that comes from elsewhere than a checked file inside the range
// of their integer.
TEST(Figures, ConversionsSaturate) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(0, ktx::HeldInt(kNaN));
    EXPECT_EQ(INT32_MAX, ktx::HeldInt(kInf));
    EXPECT_EQ(INT32_MIN, ktx::HeldInt(-kInf));
    EXPECT_EQ(INT32_MAX, ktx::HeldInt(1e30));
    EXPECT_EQ(-7, ktx::HeldInt(-7.9));
    EXPECT_EQ(0u, ktx::HeldUnsigned(kNaN));
    EXPECT_EQ(0u, ktx::HeldUnsigned(-5));
    EXPECT_EQ(UINT32_MAX, ktx::HeldUnsigned(kInf));
    EXPECT_EQ(4000000000u, ktx::HeldUnsigned(4e9));
}

TEST(SysParamFile, EarlierLayoutKeepsTheBytesBeyondIt) {
    plat::test::TempFolder folder;
    std::vector<BYTE> early = Image(300);
    early.resize(kSysParamEarlierA);
    const std::string path = folder.Write("sysparam.cfg", Str(early));
    auto record = Record(100);
    record->kmFireWave[0] = 0x5A; // at 131488, beyond the layout
    tag_InkJetVolTbl table;
    ASSERT_TRUE(ReadSysParamFiles(path, *record, &table).valid);
    EXPECT_EQ(0x5A, record->kmFireWave[0]);
    EXPECT_EQ(5, record->channelMap[0][0][0]);
}

// Neither file valid: the record stays as it was and both files are kept beside the ones the
// session writes at exit.
TEST(SysParamFile, ADamagedPairIsKeptAndNotUsed) {
    plat::test::TempFolder folder;
    std::vector<BYTE> bad = Image(300);
    bad[5000] ^= 0x10;
    std::vector<BYTE> badTwin = Image(600);
    badTwin.resize(1000);
    const std::string path = folder.Write("sysparam.cfg", Str(bad));
    folder.Write("sysparam.cfg.dat", Str(badTwin));
    auto record = Record(100);
    record->channelMap[1][0][0] = 9;
    const auto before = std::make_unique<tag_PRINT_PARAM>(*record);
    tag_InkJetVolTbl table;
    EXPECT_FALSE(ReadSysParamFiles(path, *record, &table).valid);
    EXPECT_EQ(0, std::memcmp(before.get(), record.get(), sizeof *record));
    EXPECT_EQ(Str(bad), plat::test::TempFolder::Read(path + ".bad"));
    EXPECT_EQ(Str(badTwin), plat::test::TempFolder::Read(path + ".dat.bad"));

    // A missing pair is no damaged pair: nothing to keep.
    plat::test::TempFolder empty;
    EXPECT_FALSE(ReadSysParamFiles(empty / "sysparam.cfg", *record, &table).valid);
    EXPECT_EQ(0u, empty.Count());
}

// A pointer stored in the file is never taken in; the file carries 0 there.
TEST(SysParamFile, WrittenPairReadsBackWithTheLivePointer) {
    plat::test::TempFolder folder;
    auto record = Record(360);
    tag_InkJetVolTbl live, other;
    record->inkVolTable = &other;
    const std::string path = folder / "sysparam.cfg";
    ASSERT_TRUE(WriteSysParamFiles(path, *record, folder / "kmwave.wdt"));
    EXPECT_NE(0u, record->fileChecksum);
    const std::string main = plat::test::TempFolder::Read(path);
    ASSERT_EQ(kSysParamFileSize, main.size());
    EXPECT_EQ(main, plat::test::TempFolder::Read(path + ".dat"));
    UINT64 stored = 1;
    std::memcpy(&stored, main.data() + ktx::kInkVolTableOffset, 8);
    EXPECT_EQ(0u, stored);
    const std::string km = plat::test::TempFolder::Read(folder / "kmwave.wdt");
    ASSERT_EQ(kKmWaveSize + 4, km.size());
    UINT32 kmSum;
    std::memcpy(&kmSum, km.data() + kKmWaveSize, 4);
    EXPECT_EQ(ParamChecksum(km.data(), kKmWaveSize), kmSum);

    auto back = Record(100);
    back->inkVolTable = &other;
    ASSERT_TRUE(ReadSysParamFiles(path, *back, &live).valid);
    EXPECT_EQ(360.0f, back->xDpi);
    EXPECT_EQ(&live, back->inkVolTable);
}

TEST(SysParamFile, ARecordWhoseChecksumIsTheMarkerIsNotWritten) {
    plat::test::TempFolder folder;
    const std::string path = folder.Write("sysparam.cfg", "previous");
    auto zero = Record(0);
    zero->channelMap[0][0][0] = 0; // every byte 0: the sum is 0
    EXPECT_FALSE(WriteSysParamFiles(path, *zero, ""));
    EXPECT_EQ("previous", plat::test::TempFolder::Read(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".dat"));
}
