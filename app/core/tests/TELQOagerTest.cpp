#include "app/core/ConfigChecksums.h"
#include "app/core/HeadConfigRead.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using plat::test::TempFolder;

// A head configuration file of count records; record 0 carries the offsets given. With `summed`
// the file ends in its checksum, else in four bytes that do not match it.
std::string PcmFile(UINT32 version, UINT32 count, UINT32 colours = 2, INT32 first = 150,
                    INT32 second = 250, bool summed = false) {
    tag_PrintHeadCfg header;
    std::memset(&header, 0, sizeof header);
    header.version = version;
    header.deviceCode = 1;
    header.encoderDpi = 720.0f;
    header.recordCount = count;
    header.selectedRecord = 5;
    std::string out(4, '\0');
    const UINT32 magic = 0x20160101;
    std::memcpy(out.data(), &magic, 4);
    out.append(reinterpret_cast<const char *>(&header), sizeof header);
    auto record = std::make_unique<tag_PrintHeadOpt>();
    for (UINT32 i = 0; i < count; ++i) {
        std::memset(record.get(), 0, sizeof *record);
        record->colorCount = colours;
        record->groupCount = 1;
        record->splitCount = 1;
        record->xOffset[0][0][0][0] = first;
        record->xOffset[1][0][0][0] = second;
        record->xOffset[0][0][0][1] = second;
        record->xOffset[1][0][0][1] = second;
        record->xOffset2[0][0][0][0] = first;
        record->xOffset2[1][0][0][0] = second;
        record->xOffset[2][0][0][0] = 777; // beyond the colour count: not made dots
        record->name[0] = static_cast<char>('A' + i);
        out.append(reinterpret_cast<const char *>(record.get()), sizeof *record);
    }
    if (!summed) return out + "SUM!";
    const UINT32 sum = CTELQOager::ConfigChecksum(out.data() + 4, out.size() - 4);
    return out.append(reinterpret_cast<const char *>(&sum), 4);
}

int Load(CTELQOager &reader, const std::string &data) {
    return zira::ReadHeadConfigData(reader, reinterpret_cast<const BYTE *>(data.data()),
                                    data.size());
}

// One file of each version, read by the editor and by the application: the editor takes the
// version word 0x20160501 in micrometres, the application in 1/100 mm.
TEST(ZiraTELQOager, EachVersionThroughTheEditorAndTheApplication) {
    struct {
        UINT32 version;
        INT32 editorFirst, editorSecond; // micrometres
        INT32 current[2];                // the application's dots, not shifted
        INT32 shiftedSecond;             // the reference table's second offset after the shift
        INT32 beyond;                    // a cell beyond the colour count, not made dots
    } cases[] = {
        {0x20160401, 1500, 2500, {42, 71}, 29, 7770}, // 1.5 and 2.5 mm in both
        {0x20160501, 150, 250, {42, 71}, 29, 7770},
        {0x20160502, 150, 250, {4, 7}, 3, 777}, // 0.15 and 0.25 mm in both
        {0x20190101, 150, 250, {4, 7}, 3, 777},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const std::string file = PcmFile(c.version, 2, 2, 150, 250, true);
        const auto *bytes = reinterpret_cast<const BYTE *>(file.data());

        CTELQOager editor;
        ASSERT_EQ(editor.LoadFromData(bytes, file.size()), 1);
        const tag_PrintHeadOpt *stored = editor.GetConfig(0);
        EXPECT_EQ(stored->xOffset[0][0][0][0], c.editorFirst);
        EXPECT_EQ(stored->xOffset[1][0][0][0], c.editorSecond);
        EXPECT_EQ(stored->xOffset2[1][0][0][0], c.editorSecond);
        EXPECT_EQ(editor.GetHeader()->selectedRecord, 5u);

        CTELQOager reader;
        ASSERT_EQ(Load(reader, file), 1);
        EXPECT_EQ(reader.GetHeader()->selectedRecord, 0u);
        EXPECT_EQ(reader.GetHeader()->deviceCode, 0u);
        const tag_PrintHeadOpt *record = reader.GetCurHeadOpt();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->name[0], 'A');
        // The smaller reference offset of each direction is 0; the current table is not shifted.
        EXPECT_EQ(record->xOffset[0][0][0][0], 0);
        EXPECT_EQ(record->xOffset[1][0][0][0], c.shiftedSecond);
        EXPECT_EQ(record->xOffset[0][0][0][1], 0);
        EXPECT_EQ(record->xOffset[1][0][0][1], 0);
        EXPECT_EQ(record->xOffset2[0][0][0][0], c.current[0]);
        EXPECT_EQ(record->xOffset2[1][0][0][0], c.current[1]);
        EXPECT_EQ(record->xOffset[2][0][0][0], c.beyond);
    }
}

TEST(ZiraTELQOager, HoldsCountsAndRefusesDamagedFiles) {
    CTELQOager reader;
    ASSERT_EQ(Load(reader, PcmFile(0x20190101, 1, 20)), 1);
    EXPECT_EQ(reader.GetCurHeadOpt()->colorCount, 16u); // held to 16 and stored so

    const std::string good = PcmFile(0x20190101, 2);
    std::string badMagic = good;
    badMagic[0] = 0;
    std::string countBeyondFile = good;
    const UINT32 three = 3;
    std::memcpy(&countBeyondFile[4 + 36], &three, 4);
    std::string countAbove256 = good;
    const UINT32 many = 257;
    std::memcpy(&countAbove256[4 + 36], &many, 4);
    struct {
        const char *what;
        std::string data;
    } bad[] = {
        {"bad magic", badMagic},
        {"truncated record", good.substr(0, good.size() - 4 - 1)},
        {"record count beyond the file", countBeyondFile},
        {"record count above 256", countAbove256},
        {"header cut", good.substr(0, 100)},
        {"empty", ""},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(reader, good), 1);
        EXPECT_EQ(Load(reader, c.data), 0);
        EXPECT_EQ(reader.GetCurHeadOpt(), nullptr);
    }
    // The sum word is never compared: a file that ends after its last record, or inside the sum
    // word, is whole.
    for (size_t cut = 1; cut <= 4; ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_EQ(Load(reader, good.substr(0, good.size() - cut)), 1);
        EXPECT_EQ(reader.GetHeader()->recordCount, 2u);
        EXPECT_EQ(reader.GetCurHeadOpt()->name[0], 'A');
    }

    TempFolder dir;
    const std::string path = dir.Write("PCS.pcm", good);
    ASSERT_EQ(zira::ReadHeadConfigFile(reader, (dir / "pcs.PCM").c_str()), 1);
    EXPECT_EQ(reader.GetHeader()->recordCount, 2u);
    EXPECT_EQ(zira::ReadHeadConfigFile(reader, (dir / "none.pcm").c_str()), 0);
    EXPECT_EQ(reader.GetCurHeadOpt(), nullptr);
    dir.Write("cut.pcm", good.substr(0, 4 + 200 + 45128 + 10));
    EXPECT_EQ(zira::ReadHeadConfigFile(reader, (dir / "cut.pcm").c_str()), 0);
}

// A figure no machine has, in the header or in the record the application uses, refuses the file
// with its field named; the largest figures the editor writes (and any resolution up to 100 000
// dpi) are taken.
TEST(ZiraTELQOager, RefusesFiguresNoMachineHas) {
    const std::string good = PcmFile(0x20190101, 2, 2, 150, 250, true);
    constexpr size_t kHeaderAt = 4;
    constexpr size_t kUsedRecordAt = kHeaderAt + sizeof(tag_PrintHeadCfg);
    const auto with = [&good](std::initializer_list<std::pair<size_t, UINT32>> words) {
        std::string data = good;
        for (const auto &[at, word] : words)
            std::memcpy(&data[at], &word, sizeof word);
        return data;
    };
    const auto dpi = [](float value) { return std::bit_cast<UINT32>(value); };
    const size_t encoder = kHeaderAt + offsetof(tag_PrintHeadCfg, encoderDpi);
    const size_t kind = kHeaderAt + offsetof(tag_PrintHeadCfg, headType);
    const size_t headDpi = kUsedRecordAt + offsetof(tag_PrintHeadOpt, headDpi);
    const size_t jets = kUsedRecordAt + offsetof(tag_PrintHeadOpt, jetsPerGroup);
    const size_t lines = kUsedRecordAt + offsetof(tag_PrintHeadOpt, dataLines);
    const size_t spare = kUsedRecordAt + offsetof(tag_PrintHeadOpt, dataLineOffset);
    const size_t spot = kUsedRecordAt + offsetof(tag_PrintHeadOpt, spotColorCount);
    constexpr UINT32 kNearIntMax = 0x7FFFFFF0u;
    struct {
        const char *field; // null: taken
        std::string data;
    } cases[] = {
        {"encoderDpi", with({{kind, 31}, {encoder, dpi(std::nanf(""))}})},
        {"encoderDpi", with({{kind, 25}, {encoder, dpi(1e30f)}})},
        {"encoderDpi", with({{kind, 31}, {encoder, dpi(1e14f)}})},
        {"encoderDpi", with({{encoder, dpi(0.5f)}})},
        {"headDpi", with({{headDpi, dpi(-600.0f)}})},
        {"jetsPerGroup", with({{jets, kNearIntMax}})},
        {"jetsPerGroup", with({{jets, 65537}})},
        {"dataLines", with({{lines, kNearIntMax}})},
        {"dataLines", with({{lines, 4097}})},
        {"dataLineOffset", with({{spare, kNearIntMax}})},
        {"spotColorCount", with({{spot, 17}})},
        {nullptr, with({{kind, 31}, {encoder, dpi(1e5f)}, {headDpi, dpi(1e5f)}})},
        {nullptr,
         with({{encoder, dpi(0.0f)}, {jets, 65536}, {lines, 4096}, {spare, 4096}, {spot, 16}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field ? c.field : "taken");
        CTELQOager reader;
        ASSERT_EQ(Load(reader, good), 1);
        const char *field = "not set";
        EXPECT_EQ(zira::ReadHeadConfigData(reader, reinterpret_cast<const BYTE *>(c.data.data()),
                                           c.data.size(), &field),
                  c.field ? 0 : 1);
        EXPECT_STREQ(field, c.field);
        EXPECT_EQ(reader.GetCurHeadOpt() == nullptr, c.field != nullptr);
    }
}

// The editor puts no range on a record's head resolution, jets or spot colours: a file it wrote
// with a draft record beside the one the application uses is taken whatever the draft holds; the
// same figures in the record it uses are refused.
TEST(ZiraTELQOager, TakesARecordItDoesNotUseAsTheEditorWroteIt) {
    struct {
        const char *field;
        void (*spoil)(tag_PrintHeadOpt &);
    } const cases[] = {
        {"jetsPerGroup", [](tag_PrintHeadOpt &r) { r.jetsPerGroup = 70000; }},
        {"headDpi", [](tag_PrintHeadOpt &r) { r.headDpi = 0.5f; }},
        {"headDpi", [](tag_PrintHeadOpt &r) { r.headDpi = -600.0f; }},
        {"dataLines", [](tag_PrintHeadOpt &r) { r.dataLines = 5000; }},
        {"spotColorCount", [](tag_PrintHeadOpt &r) { r.spotColorCount = 20; }},
    };
    TempFolder dir;
    const std::string path = dir / "PCS.pcm";
    for (const auto &c : cases)
        for (int spoilt : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.field << " in record " << spoilt);
            CTELQOager editor;
            editor.GetHeader()->version = 0x20190101;
            editor.AddConfig("Used")->headDpi = 600.0f;
            editor.AddConfig("Draft")->headDpi = 600.0f;
            c.spoil(*editor.GetConfig(spoilt));
            ASSERT_TRUE(editor.SaveFile(path.c_str()));

            CTELQOager reader;
            const char *field = "not set";
            const bool used = spoilt == 0;
            EXPECT_EQ(zira::ReadHeadConfigFile(reader, path.c_str(), &field), used ? 0 : 1);
            EXPECT_STREQ(field, used ? c.field : nullptr);
            if (used) continue;
            EXPECT_EQ(reader.GetHeader()->recordCount, 2u);
            ASSERT_NE(reader.GetCurHeadOpt(), nullptr);
            EXPECT_STREQ(reader.GetCurHeadOpt()->name, "Used");
        }
}

TEST(ZiraTELQOager, CheckSumMarksAZeroSum) {
    const BYTE zeros[8] = {};
    const BYTE bytes[] = {1, 2, 0xFF};
    EXPECT_EQ(zira::ParamChecksum(zeros, sizeof zeros), zira::kParamChecksumMarker);
    EXPECT_EQ(zira::ParamChecksum(zeros, 0), zira::kParamChecksumMarker);
    EXPECT_EQ(zira::ParamChecksum(bytes, sizeof bytes), 258u);
}

} // namespace
