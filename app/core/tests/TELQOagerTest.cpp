#include "app/core/ConfigChecksums.h"
#include "app/core/HeadConfigRead.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using plat::test::TempFolder;

// A head configuration file of count records; record 0 carries the offsets given.
std::string PcmFile(UINT32 version, UINT32 count, UINT32 colours = 2, INT32 first = 150,
                    INT32 second = 250) {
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
    return out + "SUM!";
}

int Load(CTELQOager &reader, const std::string &data) {
    return zira::ReadHeadConfigData(reader, reinterpret_cast<const BYTE *>(data.data()),
                                    data.size());
}

TEST(ZiraTELQOager, ConvertsOffsetsToDotsAndShiftsTheReferenceTable) {
    struct {
        UINT32 version;
        INT32 first, second;
    } cases[] = {
        {0x20160401, 150, 250},   // 1/100 mm
        {0x20160501, 1500, 2500}, // micrometres from this version on, as the editor writes them
        {0x20190101, 1500, 2500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        CTELQOager reader;
        ASSERT_EQ(Load(reader, PcmFile(c.version, 2, 2, c.first, c.second)), 1);
        EXPECT_EQ(reader.GetHeader()->selectedRecord, 0u);
        EXPECT_EQ(reader.GetHeader()->deviceCode, 0u);
        const tag_PrintHeadOpt *record = reader.GetCurHeadOpt();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->name[0], 'A');
        // 1.5 mm and 2.5 mm at 720 dpi are 42 and 71 dots; the smaller of each direction is 0.
        EXPECT_EQ(record->xOffset[0][0][0][0], 0);
        EXPECT_EQ(record->xOffset[1][0][0][0], 29);
        EXPECT_EQ(record->xOffset[0][0][0][1], 0);
        EXPECT_EQ(record->xOffset[1][0][0][1], 0);
        EXPECT_EQ(record->xOffset2[0][0][0][0], 42); // the current table is not shifted
        EXPECT_EQ(record->xOffset2[1][0][0][0], 71);
        // Read in micrometres, as every cell of an older file is, but not converted to dots.
        EXPECT_EQ(record->xOffset[2][0][0][0], c.version < 0x20160501 ? 7770 : 777);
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

    TempFolder dir;
    const std::string path = dir.Write("PCS.pcm", good);
    ASSERT_EQ(zira::ReadHeadConfigFile(reader, (dir / "pcs.PCM").c_str()), 1);
    EXPECT_EQ(reader.GetHeader()->recordCount, 2u);
    EXPECT_EQ(zira::ReadHeadConfigFile(reader, (dir / "none.pcm").c_str()), 0);
    EXPECT_EQ(reader.GetCurHeadOpt(), nullptr);
    dir.Write("cut.pcm", good.substr(0, 4 + 200 + 45128 + 10));
    EXPECT_EQ(zira::ReadHeadConfigFile(reader, (dir / "cut.pcm").c_str()), 0);
}

TEST(ZiraTELQOager, CheckSumMarksAZeroSum) {
    const BYTE zeros[8] = {};
    const BYTE bytes[] = {1, 2, 0xFF};
    EXPECT_EQ(zira::ParamChecksum(zeros, sizeof zeros), zira::kParamChecksumMarker);
    EXPECT_EQ(zira::ParamChecksum(zeros, 0), zira::kParamChecksumMarker);
    EXPECT_EQ(zira::ParamChecksum(bytes, sizeof bytes), 258u);
}

} // namespace
