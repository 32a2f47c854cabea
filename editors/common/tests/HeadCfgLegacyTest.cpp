/*
 * Tests how CTELQOager loads the older ".cfg" and ".phm" print-head layouts. MakeOld fills one
 * header and one record with distinctive values at the offsets an OldLayout gives. FileImage wraps
 * them in the layout's first word and a trailing byte sum, and ByteFiles writes the result to a
 * temporary file for LoadFile. The tests check the converted fields, which bad files still replace
 * the held configuration, and how RoundDotsToMm rounds.
 */
#include "editors/common/TELQOager.h"

#include "formats/Checksum.h"
#include "editors/common/tests/CfgTestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Where the fields of an older layout lie: the first cell (c, g, s, d = 0) and the last one the
// conversion takes (c 7, g 3, s 3, d 1), so that wrong strides show.
struct OldLayout {
    const char *extension;
    // Word stored before the header; a ".phm" file with a different one is refused as an unknown
    // format.
    UINT32 firstWord;
    // Byte sizes of the header and of one record, then the offsets of two fields within the
    // header.
    size_t header, record, headType, machineType;
    // These and the rest are offsets within the record, given for the first and the last cell of
    // each table.
    size_t channelFirst, channelLast, inUse, inUseLastWord;
    size_t xFirst, xLast, yFirst, yLast, x2First, x2Last, y2First, y2Last;
    size_t passFirst, passLast, colorNameFirst, colorNameLast, colorRefFirst, colorRefLast, name;
};

// In the ".cfg" layout the channel table has 8×4×4 cells, so 168 + 127·4 = 676. The X table has
// 8×4×4×2 cells: (2340 − 1320) / 4 + 1 = 256. The Y table has 8×4 cells: (2468 − 2344) / 4 + 1 =
// 32.
const OldLayout kCfg = {".cfg", 0x20160101u, 164,  4168, 120,  140,  168,  676,  1192,
                        1316,   1320,        2340, 2344, 2468, 2472, 3492, 3496, 3620,
                        3624,   3864,        3880, 3992, 4008, 4036, 4136};
const OldLayout kPhm = {".phm", 0x20051016u, 196,   13960, 152,   172,   168,   1172,  4264,
                        4516,   4520,        6532,  8616,  8740,  8872,  10884, 12968, 13092,
                        13224,  13464,       13480, 13592, 13736, 13764, 13928};

// Copies the value's bytes in host order; nothing checks that offset plus sizeof value lies within
// b.
template <typename T> void Put(Bytes &b, size_t offset, T value) {
    std::memcpy(b.data() + offset, &value, sizeof value);
}

// The terminator is not copied; the zero bytes already in the buffer end the string.
void PutText(Bytes &b, size_t offset, const char *text) {
    std::memcpy(b.data() + offset, text, std::strlen(text));
}

struct OldFile {
    Bytes header, record;
};

// Both buffers start all zero, so every field not set below reads as 0.
OldFile MakeOld(const OldLayout &l, float dpi = 720.0f) {
    OldFile f{Bytes(l.header), Bytes(l.record)};
    Bytes &h = f.header;
    Put(h, 0, dpi);
    Put<UINT32>(h, 28, 1);  // record count
    Put<UINT32>(h, 36, 12); // total control groups
    PutText(h, 40, "old comment");
    Put<UINT32>(h, 72, 33); // max fire frequency
    // Eight tank words 1 to 8 from header offset 76, which the converted colorTank holds in
    // entries 0 to 7.
    for (UINT32 t = 0; t < 8; ++t)
        Put<UINT32>(h, 76 + 4 * t, t + 1);
    Put<UINT32>(h, l.headType, 5);
    Put<UINT32>(h, l.machineType, 2);

    Bytes &r = f.record;
    Put(r, 0, 360.0f);
    // Sixteen step floats, 100 to 115, and pass-row words 0x101·(p+1), so entry 15 is 115.0 and
    // 0x1010.
    for (int p = 0; p < 16; ++p) {
        Put(r, 12 + 4 * p, 100.0f + p);
        Put<UINT32>(r, 76 + 4 * p, 0x101u * (p + 1));
    }
    // Seven consecutive words from record offset 140. The first test reads them back as colour
    // count, group count, jets per group, split count, reserved212, data lines and data-line
    // offset.
    const UINT32 dims[7] = {8, 4, 256, 4, 9, 512, 7};
    std::memcpy(r.data() + 140, dims, sizeof dims);
    Put<UINT32>(r, l.channelFirst, 11);
    Put<UINT32>(r, l.channelLast, 250);
    Put<UINT32>(r, l.inUse, 1);
    Put<INT32>(r, l.xFirst, 100);     // 3.5277 mm
    Put<INT32>(r, l.xLast, -100);     // -3.5277 mm
    Put<INT32>(r, l.x2First, 94);     // 3.3161 mm
    Put<INT32>(r, l.x2Last, INT_MAX); // beyond what micrometres hold
    Put<INT32>(r, l.yFirst, 48);
    Put<INT32>(r, l.yLast, -5);
    Put<INT32>(r, l.y2First, 96);
    Put<INT32>(r, l.y2Last, -7);
    PutText(r, l.passFirst, "1 PASS");
    PutText(r, l.passLast, "16 PASS");
    PutText(r, l.colorNameFirst, "C");
    PutText(r, l.colorNameLast, "R2");
    Put<UINT32>(r, l.colorRefFirst, 0x112233);
    Put<UINT32>(r, l.colorRefLast, 0x445566);
    PutText(r, l.name, "Old config");
    return f;
}

// The image is the first word, then the header, then the record, then a 32-bit sum over the header
// and record bytes only. The first word is not summed. A nonzero sumDelta skews the sum to make a
// damaged file.
Bytes FileImage(const OldLayout &l, const OldFile &f, UINT32 sumDelta = 0) {
    Bytes out(4);
    Put(out, 0, l.firstWord);
    out.insert(out.end(), f.header.begin(), f.header.end());
    out.insert(out.end(), f.record.begin(), f.record.end());
    const UINT32 sum = editcommon::ByteSum(f.header.data(), f.header.size()) +
                       editcommon::ByteSum(f.record.data(), f.record.size()) + sumDelta;
    out.resize(out.size() + 4);
    Put(out, out.size() - 4, sum);
    return out;
}

// The manager already holds one configuration, and after a successful load only the converted
// record remains, so GetConfig(1) is null.
TEST(HeadCfgLegacy, OlderLayoutsConvertToTheCurrentRecords) {
    for (const OldLayout *l : {&kCfg, &kPhm}) {
        SCOPED_TRACE(l->extension);
        editcommon::test::ByteFiles dir;
        const std::string path =
            dir.Write(std::string("old") + l->extension, FileImage(*l, MakeOld(*l)));
        CTELQOager manager;
        manager.AddConfig("replaced");
        ASSERT_EQ(manager.LoadFile(path.c_str()), 1);
        EXPECT_EQ(manager.IsConverted(), 1);
        EXPECT_EQ(manager.GetLastReadResult(), headcfg::kReadOk);
        ASSERT_EQ(manager.GetConfig(1), nullptr);

        const tag_PrintHeadCfg &h = *manager.GetHeader();
        EXPECT_EQ(h.version, 0u);
        EXPECT_FLOAT_EQ(h.encoderDpi, 720.0f);
        EXPECT_EQ(h.recordCount, 1u);
        EXPECT_EQ(h.totalControlGroups, 12u);
        EXPECT_EQ(h.maxFireFrequency, 33u);
        EXPECT_STREQ(h.comment, "old comment");
        EXPECT_EQ(h.colorTank[0], 1u);
        EXPECT_EQ(h.colorTank[7], 8u);
        EXPECT_EQ(h.colorTank[8], 0u);
        EXPECT_EQ(h.headType, 5u);
        EXPECT_EQ(h.machineType, 2u);
        EXPECT_EQ(h.deviceCode, 0u);
        EXPECT_EQ(h.controlGroups, 1u);
        EXPECT_EQ(h.converted, 1u);
        EXPECT_EQ(h.calibrationRowsUnit, 1u);
        EXPECT_FLOAT_EQ(h.calibrationDpi, 0.0f); // the header is cleared, not defaulted
        EXPECT_EQ(h.usbCardType, 0u);

        const tag_PrintHeadOpt &r = *manager.GetConfig(0);
        EXPECT_FLOAT_EQ(r.headDpi, 360.0f);
        EXPECT_FLOAT_EQ(r.standardStep[15], 115.0f);
        EXPECT_FLOAT_EQ(r.standardStep[16], 0.0f);
        EXPECT_EQ(r.passRow[15], 0x1010u);
        EXPECT_EQ(r.passRow[16], 0u);
        EXPECT_EQ(r.colorCount, 8u);
        EXPECT_EQ(r.groupCount, 4u);
        EXPECT_EQ(r.jetsPerGroup, 256u);
        EXPECT_EQ(r.splitCount, 4u);
        EXPECT_EQ(r.reserved212, 9u);
        EXPECT_EQ(r.dataLines, 512u);
        EXPECT_EQ(r.dataLineOffset, 7u);
        EXPECT_EQ(r.channel[0][0][0], 11u);
        EXPECT_EQ(r.channel[7][3][3], 250u);
        EXPECT_EQ(r.channelInUse[0], 1u);
        // 100 dots at 720 dpi is 3.5277 mm, which rounds to 3.5 mm and is stored as 3500 µm.
        // INT_MAX is kept as it is rather than converted.
        EXPECT_EQ(r.xOffset[0][0][0][0], 3500);
        EXPECT_EQ(r.xOffset[7][3][3][1], -3500);
        EXPECT_EQ(r.xOffset2[0][0][0][0], 3300);
        EXPECT_EQ(r.xOffset2[7][3][3][1], INT_MAX);
        EXPECT_EQ(r.yOffset[0][0], 48);
        EXPECT_EQ(r.yOffset[7][3], -5);
        EXPECT_EQ(r.yOffset2[0][0], 96);
        EXPECT_EQ(r.yOffset2[7][3], -7);
        EXPECT_STREQ(r.passComment[0], "1 PASS");
        EXPECT_STREQ(r.passComment[15], "16 PASS");
        EXPECT_STREQ(r.colorName[0], "C");
        EXPECT_STREQ(r.colorName[7], "R2");
        EXPECT_EQ(r.colorRef[0], 0x112233u);
        EXPECT_EQ(r.colorRef[7], 0x445566u);
        EXPECT_STREQ(r.name, "Old config");
        // Fields the old layouts lack come out as the colour kind for all 16 entries, with group
        // id and data index equal to the entry number.
        for (int c = 0; c < 16; ++c) {
            EXPECT_EQ(r.colorKind[c], headcfg::kKindColor);
            EXPECT_EQ(r.colorGid[c], c);
            EXPECT_EQ(r.dataIndex[c], c);
        }
    }
}

// The 64 channel-in-use words of the ".cfg" layout would run into its X offset table; the bytes
// from 1320 are X offsets.
TEST(HeadCfgLegacy, CfgBytesSharedWithTheChannelTableAreXOffsets) {
    editcommon::test::ByteFiles dir;
    OldFile f = MakeOld(kCfg);
    // 1316 = 1192 + 31·4 is the last of 32 in-use words. A 33rd word would lie at 1320, the first
    // X offset, yet channelInUse[32] reads 0 and xOffset stays 3500.
    Put<UINT32>(f.record, 1316, 1); // channel-in-use word 31
    const std::string path = dir.Write("old.CFG", FileImage(kCfg, f));
    CTELQOager manager;
    ASSERT_EQ(manager.LoadFile(path.c_str()), 1);
    const tag_PrintHeadOpt &r = *manager.GetConfig(0);
    EXPECT_EQ(r.channelInUse[31], 1u);
    EXPECT_EQ(r.channelInUse[32], 0u);
    EXPECT_EQ(r.xOffset[0][0][0][0], 3500);
}

// Every case returns 0 and is not flagged as converted. Only the checksum mismatch still replaces
// the held configuration and marks the manager damaged; the truncated, bad-value and
// unknown-format files leave "held" in place.
TEST(HeadCfgLegacy, RefusedAndDamagedFiles) {
    struct Case {
        const char *what;
        const OldLayout *layout;
        const char *name;
        Bytes image;
        int result;
        headcfg::ReadResult why;
        bool replaced;
    };
    OldFile twoRecords = MakeOld(kPhm);
    // The header claims two records while the image carries one, so the file is too short.
    Put<UINT32>(twoRecords.header, 28, 2);
    Bytes phmWrongWord = FileImage(kPhm, MakeOld(kPhm));
    // The first word is outside the byte sum, so only the magic check can catch this change.
    Put<UINT32>(phmWrongWord, 0, 0x12345678u);
    const Case cases[] = {
        {"checksum off by one", &kCfg, "a.cfg", FileImage(kCfg, MakeOld(kCfg), 1), 0,
         headcfg::kReadDamaged, true},
        {"record count beyond the file", &kPhm, "a.phm", FileImage(kPhm, twoRecords), 0,
         headcfg::kReadTruncated, false},
        {"encoder dpi 0", &kCfg, "a.cfg", FileImage(kCfg, MakeOld(kCfg, 0.0f)), 0,
         headcfg::kReadBadValue, false},
        {"phm without its magic", &kPhm, "a.phm", phmWrongWord, 0, headcfg::kReadUnknownFormat,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        editcommon::test::ByteFiles dir;
        const std::string path = dir.Write(c.name, c.image);
        CTELQOager manager;
        manager.AddConfig("held");
        EXPECT_EQ(manager.LoadFile(path.c_str()), c.result);
        EXPECT_EQ(manager.GetLastReadResult(), c.why);
        EXPECT_EQ(manager.IsConverted(), 0);
        ASSERT_NE(manager.GetConfig(0), nullptr);
        EXPECT_STREQ(manager.GetConfig(0)->name, c.replaced ? "Old config" : "held");
        EXPECT_EQ(manager.IsDamaged(), c.why == headcfg::kReadDamaged);
    }
}

TEST(HeadCfgLegacy, RoundDotsToMmRoundsHalfAwayFromZeroToATenth) {
    struct Case {
        INT32 dots;
        float dpi, mm;
    };
    // At 720 dpi, 2 dots is 0.0706 mm and rounds to 0.1, 1 dot is 0.0353 mm and rounds to 0.0, and
    // 720 dots is exactly 25.4. A zero or negative dpi gives 0.
    const Case cases[] = {{100, 720.0f, 3.5f},  {-100, 720.0f, -3.5f}, {0, 720.0f, 0.0f},
                          {1, 720.0f, 0.0f},    {2, 720.0f, 0.1f},     {-2, 720.0f, -0.1f},
                          {720, 720.0f, 25.4f}, {100, 0.0f, 0.0f},     {100, -720.0f, 0.0f}};
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(CTELQOager::RoundDotsToMm(c.dots, c.dpi), c.mm)
            << c.dots << " dots at " << c.dpi;
}

} // namespace
