#include "editors/common/TELQOager.h"

#include "editors/common/tests/CfgTestFiles.h"
#include "formats/Checksum.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr size_t kHeader = sizeof(tag_PrintHeadCfg);
constexpr size_t kRecord = sizeof(tag_PrintHeadOpt);

// Fills every byte of a record with a pattern that differs from record to record.
void Scribble(tag_PrintHeadOpt &record, unsigned seed) {
    auto *p = reinterpret_cast<unsigned char *>(&record);
    for (size_t i = 0; i < kRecord; ++i)
        p[i] = static_cast<unsigned char>((i * 31 + seed * 7) >> 3);
}

UINT32 Word(const Bytes &b, size_t offset) {
    UINT32 v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

void SetWord(Bytes &b, size_t offset, UINT32 v) {
    std::memcpy(b.data() + offset, &v, sizeof v);
}

// A ".pcm" image of a header and records with the checksum they call for.
Bytes PcmImage(const tag_PrintHeadCfg &header, const std::vector<tag_PrintHeadOpt> &records) {
    Bytes out(4 + kHeader);
    SetWord(out, 0, headcfg::kFileMagic);
    std::memcpy(out.data() + 4, &header, kHeader);
    UINT32 sum = editcommon::ByteSum(&header, kHeader);
    for (const auto &r : records) {
        const auto *p = reinterpret_cast<const unsigned char *>(&r);
        out.insert(out.end(), p, p + kRecord);
        sum += editcommon::ByteSum(&r, kRecord);
    }
    out.resize(out.size() + 4);
    SetWord(out, out.size() - 4, sum);
    return out;
}

// A current file of count records with distinct contents.
Bytes ScribbledPcm(int count) {
    tag_PrintHeadCfg header{};
    header.version = headcfg::kVersionWritten;
    header.recordCount = static_cast<UINT32>(count);
    std::vector<tag_PrintHeadOpt> records(count);
    for (int i = 0; i < count; ++i)
        Scribble(records[i], i + 1);
    return PcmImage(header, records);
}

TEST(TELQOager, NewManagerAndNewRecordHoldTheirDefaults) {
    CTELQOager manager;
    const tag_PrintHeadCfg &h = *manager.GetHeader();
    EXPECT_FLOAT_EQ(h.encoderDpi, 720.0f);
    EXPECT_FLOAT_EQ(h.calibrationDpi, 720.0f);
    EXPECT_EQ(h.controlGroups, 1u);
    EXPECT_EQ(h.usbCardType, 6u);
    EXPECT_EQ(h.printerCardType, 1u);
    EXPECT_EQ(h.driverCardType, 1u);
    EXPECT_EQ(h.recordCount, 0u);
    EXPECT_EQ(manager.IsConverted(), 0);

    tag_PrintHeadOpt *r = manager.AddConfig("ABCDEFGHIJKLMNOPQRST"); // 20 characters
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(h.recordCount, 1u);
    EXPECT_STREQ(r->name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(reinterpret_cast<const char *>(r)[45111], '\0');
    for (int p = 0; p < headcfg::kPassRows; ++p) {
        EXPECT_FLOAT_EQ(r->standardStep[p], 508.0f);
        EXPECT_EQ(r->passRow[p], static_cast<UINT32>(p + 1) * 256);
    }
    EXPECT_EQ(r->colorCount, 1u);
    EXPECT_EQ(r->groupCount, 1u);
    EXPECT_EQ(r->jetsPerGroup, 128u);
    EXPECT_EQ(r->splitCount, 1u);
    EXPECT_EQ(r->reserved212, 1u);
    EXPECT_EQ(r->dataLines, 128u);
    EXPECT_EQ(r->dataLineOffset, 0u);
    EXPECT_EQ(r->channel[15][7][15], 0u);
    EXPECT_EQ(r->name[16], '\0');
}

TEST(TELQOager, RemoveConfigTakesOnlyARecordOfTheList) {
    CTELQOager manager;
    tag_PrintHeadOpt *a = manager.AddConfig("a");
    tag_PrintHeadOpt *b = manager.AddConfig("b");
    tag_PrintHeadOpt stranger{};
    EXPECT_EQ(manager.RemoveConfig(&stranger), 0);
    EXPECT_EQ(manager.RemoveConfig(nullptr), 0);
    EXPECT_EQ(manager.GetHeader()->recordCount, 2u);
    EXPECT_EQ(manager.RemoveConfig(a), 1);
    EXPECT_EQ(manager.GetHeader()->recordCount, 1u);
    EXPECT_EQ(manager.GetConfig(0), b);
    EXPECT_EQ(manager.GetConfig(1), nullptr);
    EXPECT_EQ(manager.GetConfig(-1), nullptr);
    manager.RemoveAll();
    EXPECT_EQ(manager.GetConfig(0), nullptr);
    EXPECT_EQ(manager.GetHeader()->recordCount, 1u); // the header is left as it is
}

TEST(TELQOager, SavedFileReadsBackIdentically) {
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        editcommon::test::ByteFiles dir;
        CTELQOager saved;
        tag_PrintHeadCfg &h = *saved.GetHeader();
        h.version = headcfg::kVersionWritten;
        std::strcpy(h.comment, "line 7");
        h.options = 0xABCD0041;
        for (int i = 0; i < count; ++i)
            Scribble(*saved.AddConfig("x"), i);
        h.recordCount = 99; // set from the list when writing
        ASSERT_TRUE(saved.SaveFile(dir.File("head.pcm").c_str()));
        EXPECT_FALSE(dir.Exists("head.pcm.saving"));

        const Bytes bytes = dir.Read("head.pcm");
        ASSERT_EQ(bytes.size(), 4 + kHeader + count * kRecord + 4);
        EXPECT_EQ(Word(bytes, 0), headcfg::kFileMagic);
        EXPECT_EQ(Word(bytes, 4 + 36), static_cast<UINT32>(count));
        EXPECT_EQ(Word(bytes, bytes.size() - 4),
                  editcommon::ByteSum(bytes.data() + 4, bytes.size() - 8));

        CTELQOager loaded;
        loaded.AddConfig("discarded");
        ASSERT_EQ(loaded.LoadFile(dir.File("head.pcm").c_str()), 1);
        EXPECT_EQ(std::memcmp(loaded.GetHeader(), saved.GetHeader(), kHeader), 0);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(std::memcmp(loaded.GetConfig(i), saved.GetConfig(i), kRecord), 0) << i;
        EXPECT_EQ(loaded.GetConfig(count), nullptr);
    }
}

TEST(TELQOager, OlderVersionWordsScaleXOffsetsByTen) {
    struct Case {
        UINT32 version;
        INT32 factor;
    };
    for (const Case &c : {Case{0x20160401u, 10}, Case{0x20160501u, 1}, Case{0x20190101u, 1}}) {
        SCOPED_TRACE(c.version);
        editcommon::test::ByteFiles dir;
        tag_PrintHeadCfg header{};
        header.version = c.version;
        header.recordCount = 2;
        std::vector<tag_PrintHeadOpt> records(2);
        for (auto &r : records) {
            std::memset(&r, 0, kRecord);
            r.xOffset[0][0][0][0] = 123;
            r.xOffset[15][7][15][1] = -45;
            r.xOffset2[3][2][1][0] = 7;
            r.xOffset2[15][7][15][1] = INT_MAX / 2;
            r.yOffset[0][0] = 48; // Y offsets keep their unit
        }
        const std::string path = dir.Write("v.pcm", PcmImage(header, records));
        CTELQOager manager;
        ASSERT_EQ(manager.LoadFile(path.c_str()), 1);
        for (int i = 0; i < 2; ++i) {
            const tag_PrintHeadOpt &r = *manager.GetConfig(i);
            EXPECT_EQ(r.xOffset[0][0][0][0], 123 * c.factor);
            EXPECT_EQ(r.xOffset[15][7][15][1], -45 * c.factor);
            EXPECT_EQ(r.xOffset2[3][2][1][0], 7 * c.factor);
            EXPECT_EQ(r.xOffset2[15][7][15][1], c.factor == 1 ? INT_MAX / 2 : INT_MAX);
            EXPECT_EQ(r.yOffset[0][0], 48);
        }
    }
}

TEST(TELQOager, ExtensionAndFirstWordChooseTheReader) {
    editcommon::test::ByteFiles dir;
    const Bytes pcm = ScribbledPcm(1);
    // A current file under an older extension is read as a current file, except ".cfg", which
    // is always read as the ".cfg" layout.
    for (const char *name : {"a.phm", "a.PCM", "a"}) {
        CTELQOager manager;
        EXPECT_EQ(manager.LoadFile(dir.Write(name, pcm).c_str()), 1) << name;
    }
    CTELQOager manager;
    EXPECT_EQ(manager.LoadFile(dir.Write("a.cfg", pcm).c_str()), 0);
    EXPECT_NE(manager.GetLastReadResult(), headcfg::kReadOk);
}

// Refused files leave the header and the records as they were, without a huge allocation.
TEST(TELQOager, RefusedFilesChangeNothing) {
    const Bytes good = ScribbledPcm(1);

    struct Case {
        const char *what;
        Bytes image;
        headcfg::ReadResult why;
    };
    Bytes wrongMagic = good;
    SetWord(wrongMagic, 0, 0x20160102u);
    Bytes countTooLarge = good;
    SetWord(countTooLarge, 4 + 36, 2);
    Bytes hugeCount = good;
    SetWord(hugeCount, 4 + 36, 0xFFFFFFFFu);
    Bytes noChecksum(good.begin(), good.end() - 4);
    Bytes shortHeader(good.begin(), good.begin() + 4 + 100);
    const Case cases[] = {
        {"empty file", {}, headcfg::kReadUnknownFormat},
        {"three bytes", {1, 2, 3}, headcfg::kReadUnknownFormat},
        {"unknown first word", wrongMagic, headcfg::kReadUnknownFormat},
        {"record count beyond the file", countTooLarge, headcfg::kReadTruncated},
        {"record count 2^32-1", hugeCount, headcfg::kReadTruncated},
        {"no checksum word", noChecksum, headcfg::kReadTruncated},
        {"header cut short", shortHeader, headcfg::kReadTruncated},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        editcommon::test::ByteFiles dir;
        CTELQOager manager;
        manager.GetHeader()->comment[0] = 'k';
        manager.AddConfig("kept");
        EXPECT_EQ(manager.LoadFile(dir.Write("bad.pcm", c.image).c_str()), 0);
        EXPECT_EQ(manager.GetLastReadResult(), c.why);
        EXPECT_EQ(manager.GetHeader()->comment[0], 'k');
        ASSERT_NE(manager.GetConfig(0), nullptr);
        EXPECT_STREQ(manager.GetConfig(0)->name, "kept");
        EXPECT_FALSE(manager.IsDamaged());
    }
    CTELQOager manager;
    EXPECT_EQ(manager.LoadFile("/nonexistent-folder/none.pcm"), 0);
    EXPECT_EQ(manager.GetLastReadResult(), headcfg::kReadFileError);
}

// A file that fails its checksum is shown as read, but is not saved again until the caller has
// acknowledged that the operator was told it is damaged.
TEST(TELQOager, DamagedFileIsHeldButNotResavedUnacknowledged) {
    editcommon::test::ByteFiles dir;
    Bytes image = ScribbledPcm(2);
    const size_t flipped = 4 + kHeader + kRecord + 1000;
    image[flipped] ^= 0x10;
    const std::string path = dir.Write("damaged.pcm", image);

    CTELQOager manager;
    EXPECT_EQ(manager.LoadFile(path.c_str()), 0);
    EXPECT_EQ(manager.GetLastReadResult(), headcfg::kReadDamaged);
    EXPECT_TRUE(manager.IsDamaged());
    ASSERT_NE(manager.GetConfig(1), nullptr);
    EXPECT_EQ(reinterpret_cast<const unsigned char *>(manager.GetConfig(1))[1000], image[flipped]);

    EXPECT_FALSE(manager.SaveFile(path.c_str()));
    EXPECT_EQ(dir.Read("damaged.pcm"), image); // untouched
    {
        CFile file;
        ASSERT_TRUE(file.Open(dir.File("other.pcm").c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_FALSE(manager.Save(file));
    }
    EXPECT_TRUE(dir.Read("other.pcm").empty());

    manager.AcknowledgeDamage();
    ASSERT_TRUE(manager.SaveFile(path.c_str()));
    CTELQOager again;
    EXPECT_EQ(again.LoadFile(path.c_str()), 1);
}

TEST(TELQOager, WriteErrorIsAFailedSave) {
    editcommon::test::ByteFiles dir;
    CTELQOager manager;
    manager.AddConfig("one");
    dir.Write("ro.pcm", {});
    {
        CFile file;
        ASSERT_TRUE(file.Open(dir.File("ro.pcm").c_str(), CFile::modeRead));
        EXPECT_FALSE(manager.Save(file));
    }
    CFile full;
    if (full.Open("/dev/full", CFile::modeWrite)) {
        EXPECT_FALSE(manager.Save(full));
    }
    EXPECT_FALSE(manager.SaveFile(dir.File("missing-folder/head.pcm").c_str()));

    // A save that fails keeps the previous file.
    dir.Write("keep.pcm", {1, 2, 3});
    std::filesystem::create_directories(dir.File("keep.pcm.saving")); // the new file cannot be made
    EXPECT_FALSE(manager.SaveFile(dir.File("keep.pcm").c_str()));
    EXPECT_EQ(dir.Read("keep.pcm"), (Bytes{1, 2, 3}));
}

} // namespace
