// A head configuration applied to the printer parameters: header and record tables on a
// synthetic configuration.
#include "app/core/HeadConfigApply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zira;

namespace {

// The option word mixes bits 8..23 (0x00ABCD00) with four named option flags, so that HeaderWords
// can see both reach machineOptions. The other fields get distinct values, so each output can be
// traced back to its input.
tag_PrintHeadCfg Header() {
    tag_PrintHeadCfg h{};
    h.version = 0x20190101;
    h.encoderDpi = 720.0f;
    h.controlGroups = 3;
    h.maxFireFrequency = 20000;
    h.reserved24 = 9;
    h.totalControlGroups = 8;
    h.options = 0x00ABCD00 | headcfg::kOptEnableCarriageLift | headcfg::kOptHomeInRightSide |
                headcfg::kOptSupportRollAndFlatBed | headcfg::kOptPrintPhaseReverse;
    h.calibrationDpi = 360.0f;
    h.headType = 10;
    h.applicationTypeId = 2;
    h.calibrationRowsUnit = 4;
    h.machineType = 1;
    h.grayFireFrequency = 15000;
    h.inkSupplyCount = 6;
    h.encoderSource = 2;
    h.usbCardType = 3;
    h.printerCardType = 6;
    h.driverCardType = 1;
    return h;
}

// Every channel entry is zero except the four set here. Only the entries 4 and 7 name a channel,
// so only those two channels receive the xOffset2 defaults in RecordTablesAndDefaults.
std::unique_ptr<tag_PrintHeadOpt> Record() {
    auto r = std::make_unique<tag_PrintHeadOpt>();
    std::memset(r.get(), 0, sizeof *r);
    r->headDpi = 600.0f;
    r->colorCount = 2;
    r->groupCount = 1;
    r->jetsPerGroup = 128;
    r->splitCount = 3;
    r->dataLines = 64;
    r->jetRate = 5;
    r->passRow[1] = 1;
    r->channel[0][0][0] = 4;
    r->channel[0][0][1] = 256;        // names no channel
    r->channel[0][0][2] = 0xFFFFFFFF; // read as -1: none either
    r->channel[1][0][0] = 7;
    r->xOffset2[0][0][0][0] = 11;
    r->xOffset2[0][0][0][1] = 12;
    r->xOffset2[0][0][1][0] = 13;
    r->xOffset2[1][0][0][1] = 22;
    r->yOffset2[1][0] = 480;
    r->colorKind[0] = 1;
    r->colorGid[1] = 9;
    return r;
}

} // namespace

TEST(HeadConfigApply, HeaderWords) {
    auto p = std::make_unique<tag_PRINT_PARAM>();
    std::memset(p.get(), 0, sizeof *p);
    // axisFlags starts at 0x1 and is expected to end at 0x41. The apply adds bit 0x40 and keeps
    // the bit already set.
    p->axisFlags = 0x1;
    CalibPatternSettings calib;
    // A null record and false for the defaults flag apply the header alone. Fields that only the
    // defaults fill, such as xTravel, stay 0.
    const HeadConfigFlags f = ApplyHeadConfigTo(*p, Header(), nullptr, false, 1, calib);
    EXPECT_TRUE(f.rollCapable);
    EXPECT_TRUE(f.thicknessCheckBefore);
    EXPECT_EQ(720.0f, p->xDpi);
    EXPECT_EQ(0, p->xTravel);      // no defaults asked for
    EXPECT_EQ(6, p->mainCardType); // 3 is raised to 6
    EXPECT_EQ(6, p->cardType);
    EXPECT_EQ(3, p->printCardCount);
    EXPECT_EQ(10, p->headType);
    EXPECT_EQ(1, p->machineKind);
    EXPECT_EQ(1, p->headGroupSplit);
    EXPECT_EQ(1, p->headOption);
    EXPECT_EQ(0x41u, p->axisFlags);
    // Bits 8..23 of the header word and the machine bits it implies.
    EXPECT_EQ(0x00ABCD00u | 0x10 | 0x04 | 0x40 | 0x80, p->machineOptions);
    EXPECT_EQ(2, p->printEncoderSource); // a version after 0x20180101 names the source
    EXPECT_EQ(720.0f, calib.resolution); // 360 is below 500
    FLOAT stored;
    // testPrintSetting holds the calibration resolution as the bit pattern of a float, so it is
    // copied out byte for byte before it is compared.
    std::memcpy(&stored, &p->testPrintSetting, 4);
    EXPECT_EQ(360.0f, stored);
    EXPECT_EQ(4, calib.groupDivisor);
    EXPECT_EQ(138u, calib.labels[8]); // heads reversed
    EXPECT_EQ(136u, calib.labels[9]);
    EXPECT_EQ(1, p->customColourArrangement);

    // The second call uses an older version, five control groups and card type 8. It also sets
    // calibrationRowsUnit to 0, which leaves the divisor at 1, and asks for defaults.
    tag_PrintHeadCfg old = Header();
    old.version = 0x20170101;
    old.controlGroups = 5;
    old.usbCardType = 8;
    old.calibrationDpi = 720.0f;
    old.calibrationRowsUnit = 0;
    old.encoderDpi = 6000.0f;
    ApplyHeadConfigTo(*p, old, nullptr, true, 0, calib);
    EXPECT_EQ(1, p->printCardCount);
    EXPECT_EQ(8, p->mainCardType);
    EXPECT_EQ(0, p->printEncoderSource); // older file, resolution above 5000
    EXPECT_EQ(1, calib.groupDivisor);
    // These fields are filled only because defaults are now asked for. In the first call xTravel
    // was still 0.
    EXPECT_EQ(3200, p->xTravel);
    EXPECT_EQ(9, p->pulseWidthArg1);
    EXPECT_EQ(6000, p->mediaEdgeDistance);
}

// A record is given and defaults are asked for, so both the record's tables and the per-channel
// defaults reach the parameters.
TEST(HeadConfigApply, RecordTablesAndDefaults) {
    auto p = std::make_unique<tag_PRINT_PARAM>();
    std::memset(p.get(), 0, sizeof *p);
    // Channel 255 is not named by the record. The value 77 set here must survive, which shows that
    // defaults are written only for the named channels.
    p->channelXOffset[0][256 - 1][0] = 77; // beyond the channels the record names: kept
    auto r = Record();
    CalibPatternSettings calib;
    ApplyHeadConfigTo(*p, Header(), r.get(), true, 0, calib);
    // The apply writes back into the record as well: jetRate goes from 5 to 2.
    EXPECT_EQ(2u, r->jetRate);
    EXPECT_EQ(2, p->headRepeatCount);
    EXPECT_EQ(600.0f, p->yDpi);
    EXPECT_EQ(2, p->colourCount);
    EXPECT_EQ(1, p->headsPerColour);
    EXPECT_EQ(3, p->rowsPerHead);
    EXPECT_EQ(128, p->nozzlesPerRow);
    EXPECT_EQ(64, p->channelColumnBits);
    EXPECT_EQ(1, p->colourLayout[1]);
    EXPECT_EQ(256, p->channelMap[0][0][1]);
    EXPECT_EQ(1, p->colourFlags[0]);
    EXPECT_EQ(9, p->colourSelector[1]);
    // Defaults: the three speed-level tables of the named channels, the group Y offsets.
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(11, p->channelXOffset[level][4][0]);
        EXPECT_EQ(12, p->channelXOffset[level][4][1]);
        EXPECT_EQ(22, p->channelXOffset[level][7][1]);
    }
    // Level 3 stays 0 because only levels 0 to 2 get the defaults.
    EXPECT_EQ(0, p->channelXOffset[3][4][0]);
    EXPECT_EQ(77, p->channelXOffset[0][255][0]);
    EXPECT_EQ(480, p->calibrationHeadY[1][0]);
    EXPECT_EQ(1.0f, p->yEncoderScale);
    // Divisor 4 against 3 channels: 3, and 3 / 3 < 2.
    EXPECT_EQ(3, calib.groupDivisor);
    EXPECT_EQ(132u, calib.labels[0]);
    EXPECT_EQ(51663u, calib.labels[1]);
}

// The table crosses calibrationRowsUnit with the record's splitCount. Each case checks the divisor
// that results and the labels it changes.
TEST(HeadConfigApply, DivisorAndLabels) {
    struct Case {
        UINT32 rowsUnit, channels;
        INT32 divisor;
        UINT32 label0, label3;
    };
    const Case cases[] = {
        {4, 16, 4, 51519, 51522}, // 16 / 4 >= 2
        {8, 8, 8, 132, 51664},    // 8 / 8 < 2
        {4, 0, 1, 132, 51664},    // no channels: the divisor stays at 1, 0 / 1 < 2
        {1, 16, 1, 51662, 51664}, // a divisor of 1 changes nothing
    };
    for (const Case &c : cases) {
        // The trace value packs both inputs into one number, so a failing case can be identified.
        // For example, rowsUnit 4 with 16 channels shows as 416.
        SCOPED_TRACE(c.rowsUnit * 100 + c.channels);
        auto p = std::make_unique<tag_PRINT_PARAM>();
        std::memset(p.get(), 0, sizeof *p);
        auto r = Record();
        // splitCount is the channel count that the divisor is weighed against.
        r->splitCount = c.channels;
        tag_PrintHeadCfg h = Header();
        h.calibrationRowsUnit = c.rowsUnit;
        CalibPatternSettings calib;
        ApplyHeadConfigTo(*p, h, r.get(), false, 0, calib);
        EXPECT_EQ(c.divisor, calib.groupDivisor);
        EXPECT_EQ(c.label0, calib.labels[0]);
        EXPECT_EQ(c.label3, calib.labels[3]);
    }
}
