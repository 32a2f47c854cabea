/*
 * Tests the inkcfg record helpers. InitNew makes a default record, PointCount derives the number
 * of temperature points from lowest, highest and step, and PrepareForWrite fills the coefficients
 * beyond those points and sets the version and byte sum. Two reader pairs accept or refuse byte
 * images: CheckForEditor/ReadForEditor and CheckStrict/ReadStrict. Records are handled as raw
 * memory, with Bytes copying one and StoreWord patching a word in the copy.
 */
#include "editors/common/InkConfig.h"

#include "formats/Checksum.h"
#include "editors/common/tests/CfgTestFiles.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(const InkConfigRecord &record) {
    const auto *p = reinterpret_cast<const unsigned char *>(&record);
    return {p, p + sizeof record};
}

void StoreWord(std::vector<unsigned char> &bytes, size_t offset, UINT32 value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// With InitNew's range of 21 points, PrepareForWrite copies point 20 of each channel into every
// later point. Channel 3 gets 2.5 from index 21 on, which overwrites the 9.0 at 30, and channel 7
// repeats its 1.0. The version is forced back to 1.
TEST(InkConfig, NewRecordIsWrittenWithTailFilledFromTheLastPointAndTheByteSum) {
    InkConfigRecord record;
    inkcfg::InitNew(record);
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.channelCount, 6u);
    EXPECT_EQ(inkcfg::PointCount(record), 21);
    EXPECT_TRUE(inkcfg::InLimits(record));
    for (BYTE b : record.reserved)
        EXPECT_EQ(b, 0);

    record.version = 7;
    record.coefficient[3][20] = 2.5f; // the last point of the range
    record.coefficient[3][30] = 9.0f; // beyond it
    inkcfg::PrepareForWrite(record);
    EXPECT_EQ(record.version, 1u);
    for (int i = 21; i < inkcfg::kPoints; ++i) {
        EXPECT_FLOAT_EQ(record.coefficient[3][i], 2.5f) << i;
        EXPECT_FLOAT_EQ(record.coefficient[7][i], 1.0f) << i;
    }
    // The checksum is the byte sum of the first 1748 bytes, everything before the checksum word.
    EXPECT_EQ(record.checksum, editcommon::ByteSum(&record, 1748));
}

TEST(InkConfig, FullRangeAndEmptyRangeAreWrittenUnchanged) {
    // A highest of 59 uses all 50 points, and 5 lies below the start and has none; in both cases
    // there is no tail to fill, so the coefficients stay as set.
    for (float highest : {59.0f, 5.0f}) { // 50 points; a range below its start has none
        InkConfigRecord record;
        inkcfg::InitNew(record);
        record.highestTemperature = highest;
        for (int i = 0; i < inkcfg::kPoints; ++i)
            record.coefficient[0][i] = static_cast<float>(i);
        const InkConfigRecord before = record;
        inkcfg::PrepareForWrite(record);
        EXPECT_EQ(std::memcmp(record.coefficient, before.coefficient, sizeof record.coefficient), 0)
            << highest;
    }
}

TEST(InkConfig, PointCountKeepsTheLastPointOfFractionalSteps) {
    struct Case {
        float lowest, highest, step;
        int points;
    };
    // 10 to 30 at step 3 gives 20/3 + 1 = 7.67, which truncates to 7. The 0.1 and 0.05 steps must
    // still count their last point, giving 50, even where float division falls just short. Equal
    // ends give 1, and reversed ends or a zero step give 0.
    const Case cases[] = {
        {10.0f, 30.0f, 1.0f, 21},   {10.0f, 59.0f, 1.0f, 50},
        {10.0f, 60.0f, 1.0f, 51},   {10.0f, 14.9f, 0.1f, 50},
        {10.0f, 12.45f, 0.05f, 50}, {20.0f, 20.0f, 1.0f, 1},
        {30.0f, 10.0f, 1.0f, 0},    {10.0f, 30.0f, 0.0f, 0},
        {10.0f, 30.0f, 3.0f, 7}, // 20 / 3 + 1 = 7.67
    };
    for (const Case &c : cases) {
        InkConfigRecord record;
        inkcfg::InitNew(record);
        record.lowestTemperature = c.lowest;
        record.highestTemperature = c.highest;
        record.temperatureStep = c.step;
        EXPECT_EQ(inkcfg::PointCount(record), c.points)
            << c.lowest << ".." << c.highest << " step " << c.step;
    }
}

// Each case starts from a valid written record and changes its bytes.
TEST(InkConfig, ReadersAcceptAndRefuse) {
    using Mutation = std::function<void(std::vector<unsigned char> &)>;
    struct Case {
        const char *what;
        Mutation mutate;
        bool editor, strict;
    };
    // The field is changed and the sum recomputed, so the readers' range checks, not the checksum,
    // have to refuse the record.
    auto setAndResum = [](auto change) {
        return [change](std::vector<unsigned char> &bytes) {
            InkConfigRecord record;
            std::memcpy(&record, bytes.data(), sizeof record);
            change(record);
            record.checksum = inkcfg::RecordSum(record);
            std::memcpy(bytes.data(), &record, sizeof record);
        };
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The editor reader also accepts a CRC-32 in the checksum word and one extra trailing byte,
    // and the strict reader accepts neither. Both accept a highest temperature below the lowest.
    const Case cases[] = {
        {"as written", [](auto &) {}, true, true},
        {"CRC-32 in place of the sum",
         [](auto &b) { StoreWord(b, 1748, editcommon::Crc32(b.data(), 1748)); }, true, false},
        {"one byte changed", [](auto &b) { b[100] ^= 0x01; }, false, false},
        {"checksum word changed", [](auto &b) { b[1748] ^= 0x01; }, false, false},
        {"empty file", [](auto &b) { b.clear(); }, false, false},
        {"one byte short", [](auto &b) { b.pop_back(); }, false, false},
        {"one byte long", [](auto &b) { b.push_back(0); }, true, false},
        {"all zero", [](auto &b) { std::fill(b.begin(), b.end(), 0); }, false, false},
        {"nine channels", setAndResum([](InkConfigRecord &r) { r.channelCount = 9; }), false,
         false},
        {"no channel", setAndResum([](InkConfigRecord &r) { r.channelCount = 0; }), false, false},
        {"step 0", setAndResum([](InkConfigRecord &r) { r.temperatureStep = 0.0f; }), false, false},
        {"negative step", setAndResum([](InkConfigRecord &r) { r.temperatureStep = -1.0f; }), false,
         false},
        {"51 points", setAndResum([](InkConfigRecord &r) { r.highestTemperature = 60.0f; }), false,
         false},
        {"NaN temperature", setAndResum([nan](InkConfigRecord &r) { r.lowestTemperature = nan; }),
         false, false},
        {"NaN coefficient", setAndResum([nan](InkConfigRecord &r) { r.coefficient[7][49] = nan; }),
         false, false},
        {"highest below lowest",
         setAndResum([](InkConfigRecord &r) { r.highestTemperature = 0.0f; }), true, true},
    };
    InkConfigRecord valid;
    inkcfg::InitNew(valid);
    valid.coefficient[1][2] = 1.25f;
    inkcfg::PrepareForWrite(valid);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = Bytes(valid);
        c.mutate(bytes);
        InkConfigRecord out;
        // Filling the output with 0xAB shows that a refused image leaves it untouched and an
        // accepted one copies exactly the image bytes.
        std::memset(&out, 0xAB, sizeof out);
        const InkConfigRecord untouched = out;
        EXPECT_EQ(inkcfg::CheckForEditor(bytes.data(), bytes.size(), &out), c.editor);
        if (c.editor)
            EXPECT_EQ(std::memcmp(&out, bytes.data(), sizeof out), 0);
        else
            EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0);
        // The strict check gets a null output; in the accepted cases it still returns true.
        EXPECT_EQ(inkcfg::CheckStrict(bytes.data(), bytes.size(), nullptr), c.strict);
    }
}

// Write prepares the caller's record in place, so coefficient[5][49] becomes 0.75, then writes
// 1752 bytes. Both readers then return exactly that prepared record.
TEST(InkConfig, WrittenFileIsReadBackByBothReaders) {
    editcommon::test::ByteFiles dir;
    InkConfigRecord record;
    inkcfg::InitNew(record);
    record.coefficient[5][20] = 0.75f;
    {
        CFile file;
        ASSERT_TRUE(file.Open(dir.File("ink.ifg").c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(inkcfg::Write(file, record));
    }
    const auto bytes = dir.Read("ink.ifg");
    ASSERT_EQ(bytes.size(), 1752u);
    EXPECT_FLOAT_EQ(record.coefficient[5][49], 0.75f); // the tail was filled before writing

    for (auto read : {&inkcfg::ReadForEditor, &inkcfg::ReadStrict}) {
        CFile file;
        ASSERT_TRUE(file.Open(dir.File("ink.ifg").c_str(), CFile::modeRead));
        InkConfigRecord back;
        EXPECT_TRUE(read(file, back));
        EXPECT_EQ(std::memcmp(&back, &record, sizeof back), 0);
    }
}

// A file opened only for reading makes the write fail, and Write reports false.
TEST(InkConfig, WriteErrorIsAFailedSave) {
    editcommon::test::ByteFiles dir;
    // An empty file is made first so that it can be opened for reading.
    dir.Write("ro.ifg", {});
    CFile file;
    ASSERT_TRUE(file.Open(dir.File("ro.ifg").c_str(), CFile::modeRead));
    InkConfigRecord record;
    inkcfg::InitNew(record);
    EXPECT_FALSE(inkcfg::Write(file, record));
}

} // namespace
