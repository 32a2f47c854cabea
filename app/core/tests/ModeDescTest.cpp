/*
 * Checks the mask decoder LoadMaskData, the mode text parser ParseModeDesc, and the way
 * CPrtModeMan attaches a parsed description to a print mode. A mask file has a 16-byte header: a
 * magic word, the key, and the row count and row width each XOR the key. After the header, each
 * 32-bit word XOR the key carries two (count, value) pairs, and the decoder expands them row by
 * row into bytes. The parser reads key=value lines. In a MASK_FILE section it matches ink names to
 * the ink table and loads each mask into a free slot. It records each failed mask line as a bit in
 * disable.
 */
#include "app/core/ModeDesc.h"
#include "app/core/PrtModeMan.h"
#include "app/core/AppHelpers.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using plat::test::TempFolder;

// Any value serves as the key, because the file carries the key and MaskFile XORs each later word
// with it.
constexpr UINT32 kKey = 0x5C3A9E17;

// Words are written least significant byte first.
void PutWord(std::string &out, UINT32 value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// A mask file: header, then the (count, value) pairs two to a group, each group XOR the key.
std::string MaskFile(UINT32 rows, UINT32 width, std::vector<BYTE> pairs) {
    std::string out;
    PutWord(out, 0x504D52);
    PutWord(out, kKey);
    PutWord(out, rows ^ kKey);
    PutWord(out, width ^ kKey);
    // The pairs are padded with zero bytes to whole groups. A pair with count 0 appends nothing.
    pairs.resize((pairs.size() + 3) / 4 * 4);
    for (size_t i = 0; i < pairs.size(); i += 4)
        PutWord(out, (pairs[i] | pairs[i + 1] << 8 | pairs[i + 2] << 16 |
                      static_cast<UINT32>(pairs[i + 3]) << 24) ^
                         kKey);
    return out;
}

std::vector<BYTE> Repeat(std::vector<BYTE> group, size_t times) {
    std::vector<BYTE> out;
    for (size_t i = 0; i < times; ++i)
        out.insert(out.end(), group.begin(), group.end());
    return out;
}

TEST(MaskFile, DecodesRowsAndRefusesBadFiles) {
    struct {
        const char *what;
        std::string file;
        int result;
        // These are the expected bytes of all rows, one after another.
        std::vector<BYTE> bits; // expected rows, when loaded
    } cases[] = {
        {"100 rows of 13 bits", MaskFile(100, 13, Repeat({2, 0xA5, 0, 0}, 100)), 1,
         Repeat({0xA5, 0xA5}, 100)},
        // A run longer than the row is cut at the row's end; the group's second pair is dropped.
        {"runs cut at the row end",
         MaskFile(2, 24, {5, 0x11, 7, 0x22, 1, 0x33, 2, 0x44}),
         1,
         {0x11, 0x11, 0x11, 0x33, 0x44, 0x44}},
        {"groups that append nothing", MaskFile(1, 8, {0, 1, 0, 2, 0, 3, 1, 9}), 1, {0x09}},
        {"file ends inside the rows", MaskFile(3, 8, {1, 1, 0, 0, 1, 2, 0, 0}), 0, {}},
        {"no rows", MaskFile(0, 8, {1, 1, 0, 0}), 0, {}},
        {"no width", MaskFile(1, 0, {1, 1, 0, 0}), 0, {}},
        // 0x10000 bytes a row times 0x10000 rows is 2^32: 0 in 32 bits.
        {"size beyond the limit", MaskFile(0x10000, 0x80000, {255, 1, 255, 1}), 0, {}},
        {"other magic", "XXXX" + MaskFile(1, 8, {1, 1, 0, 0}).substr(4), 0, {}},
        {"short header", MaskFile(1, 8, {}).substr(0, 15), 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The mask is loaded into slot 3 of a zeroed description.
        tag_PRTMODE_DESC desc{};
        const int result =
            LoadMaskData(desc, 3, reinterpret_cast<const BYTE *>(c.file.data()), c.file.size());
        EXPECT_EQ(result, c.result);
        if (result) {
            EXPECT_EQ(desc.phases[3], 1);
            // The stride is the row width rounded up to bytes. For example, 13 bits give (13 + 7)
            // / 8 = 2 bytes, so 100 rows of pairs (2, 0xA5) fill 200 bytes.
            EXPECT_EQ(desc.rowBits[3] > 0 && (desc.rowBits[3] + 7) / 8 == desc.rowStride[3], true);
            EXPECT_EQ(desc.rowStride[3] * desc.rowsPerPhase[3], static_cast<int>(c.bits.size()));
            EXPECT_EQ(std::vector<BYTE>(desc.bits[3], desc.bits[3] + c.bits.size()), c.bits);
        } else {
            EXPECT_EQ(desc.phases[3], 0);
            EXPECT_EQ(desc.bits[3], nullptr);
        }
        // delete[] on a null slot does nothing, so every slot can be freed without a check.
        for (BYTE *bits : desc.bits)
            delete[] bits;
    }
}

// Inks of the global table: entries 0..2 and two entries named alike (4 and 6).
ModeInkNames Inks() {
    ModeInkNames inks;
    inks[0] = "Cyan";
    inks[1] = "Magenta";
    inks[2] = "Yellow";
    inks[4] = "K";
    inks[6] = "k";
    return inks;
}

TEST(ModeDesc, ReadsKeysMaskLinesAndRecordsErrors) {
    TempFolder dir;
    // The mask has 2 rows of 16 bits, so 2 bytes a row: F0 F0, then 0F 0F.
    const std::string mask = MaskFile(2, 16, {2, 0xF0, 0, 0, 2, 0x0F, 0, 0});
    dir.Write("Fine/c.msk", mask);
    dir.Write("Fine/bad.msk", "junk");
    // The folder is given with a backslash, and the mask names in the text are looked up inside
    // it.
    const std::string folder = dir.Path() + "\\Fine";
    auto lines = [](int count, const char *line) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += line;
        return out;
    };
    struct {
        const char *what;
        std::string text;
        std::function<void(const tag_PRTMODE_DESC &)> check; // null: no description
    } cases[] = {
        {"distances at the resolution",
         "; comment\n\n  Y_directory_dpi = 720 \r\nFeed_distance(um)=500,500,1000\n"
         "First_Scan_distance(um)=500\nFile_Directory=" +
             std::string(40, 'd') + "\n",
         [](const tag_PRTMODE_DESC &d) {
             // 500 um at 720 dpi is 500 / 25400 * 720 = 14.17, kept as 14, and 1000 um gives
             // 28.35, kept as 28. The 40-byte directory is cut to 30 bytes.
             EXPECT_EQ(d.yDpi, 720);
             EXPECT_EQ(d.mediaStepCount, 3);
             EXPECT_EQ(d.mediaStep[0], 14);
             EXPECT_EQ(d.mediaStep[1], 14);
             EXPECT_EQ(d.mediaStep[2], 28);
             EXPECT_EQ(d.baseMediaStep, 14);
             EXPECT_EQ(std::strlen(d.fileDirectory), 30u);
             EXPECT_EQ(d.disable, 0);
         }},
        {"a distance before the resolution is not taken",
         "First_Scan_distance(um)=500\nY_directory_dpi=720\n",
         [](const tag_PRTMODE_DESC &d) {
             // The distance is converted with the resolution known at that point, which is still 0
             // here.
             EXPECT_EQ(d.baseMediaStep, 0);
             EXPECT_EQ(d.yDpi, 720);
         }},
        {"no accepted key", "First_Scan_distance(um)=500\nColour=3\n", nullptr},
        {"only comments", ";Y_directory_dpi=720\n\n", nullptr},
        {"masks by ink, without regard to case",
         "Y_directory_dpi=360\nNumber_Of_Colors=2\nMASK_FILE\nCYAN = c.msk\nyellow=c.msk\n",
         [](const tag_PRTMODE_DESC &d) {
             // Spaces around the name and the value are trimmed, and the ink names match without
             // regard to case. Cyan goes to slot 0 with key 0, and yellow goes to slot 1 with key
             // 2.
             EXPECT_EQ(d.maskCount, 2);
             EXPECT_EQ(d.disable, 0);
             EXPECT_EQ(d.key[0], 0);
             EXPECT_EQ(d.key[1], 2);
             EXPECT_EQ(d.rowsPerPhase[1], 2);
             EXPECT_EQ(d.bits[1][0], 0xF0);
             EXPECT_EQ(d.bits[1][3], 0x0F);
         }},
        {"one line loads every matching ink", "MASK_FILE=1\nMASK_FILE\nk=c.msk\n",
         [](const tag_PRTMODE_DESC &d) {
             // k matches ink 4 and ink 6, so one line fills slots 0 and 1, and slot 2 stays empty.
             EXPECT_EQ(d.key[0], 4);
             EXPECT_EQ(d.key[1], 6);
             EXPECT_EQ(d.phases[2], 0);
             EXPECT_EQ(d.disable, 0);
         }},
        {"unknown ink, empty sides, failed and missing files",
         "Number_Of_Colors=5\nMASK_FILE\nWhite=c.msk\nCyan=\n=c.msk\nCyan=bad.msk\n"
         "Magenta=none.msk\n",
         [](const tag_PRTMODE_DESC &d) {
             EXPECT_EQ(d.disable, 0x10000 | 0x1F);
             EXPECT_EQ(d.phases[0], 0);
             EXPECT_EQ(d.bits[0], nullptr);
         }},
        {"17 colours: 16 mask lines, the 17th is an ordinary line",
         "Number_Of_Colors=17\nMASK_FILE\n" + lines(16, "Cyan=c.msk\n") + "Y_directory_dpi=600\n",
         [](const tag_PRTMODE_DESC &d) {
             EXPECT_EQ(d.maskCount, 16);
             EXPECT_EQ(d.phases[15], 1);
             EXPECT_EQ(d.disable, 0);
             EXPECT_EQ(d.yDpi, 600);
         }},
        {"more matches than slots", "Number_Of_Colors=9\nMASK_FILE\n" + lines(9, "K=c.msk\n"),
         [](const tag_PRTMODE_DESC &d) {
             EXPECT_EQ(d.phases[15], 1);
             EXPECT_EQ(d.disable, 0x10000 | 1 << 8); // line 8 found no free slot
         }},
        {"line 15 sets bit 15; a second section counts its lines from 0",
         "MASK_FILE=16\nMASK_FILE\n" + lines(15, "Cyan=c.msk\n") +
             "Nothing=c.msk\nMASK_FILE=3\nMASK_FILE\nCyan=c.msk\nCyan=c.msk\nNone\n",
         [](const tag_PRTMODE_DESC &d) {
             EXPECT_EQ(d.disable, 0x10000 | 1 << 15 | 1 << 1 | 1 << 2);
         }},
        {"a negative colour count reads no mask line",
         "Number_Of_Colors=-4\nMASK_FILE\nCyan=c.msk\n",
         [](const tag_PRTMODE_DESC &d) {
             EXPECT_EQ(d.maskCount, 0);
             EXPECT_EQ(d.disable, 0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder locates the mask files, and the inks are what the mask lines are matched
        // against.
        ModeDescPtr desc = ParseModeDesc(c.text.data(), c.text.size(), folder.c_str(), Inks());
        // A description comes back exactly when at least one key was accepted.
        ASSERT_EQ(desc != nullptr, c.check != nullptr);
        if (desc) c.check(*desc);
    }
}

TEST(ModeDesc, PrintModeReadsItsOwnFolderInItsOwnSpelling) {
    TempFolder dir;
    // A mode file is 768 bytes, with the name at offset 184 and the byte sum of the first 760
    // bytes stored at offset 760.
    auto pmc = [](const char *name) {
        std::string data(768, '\0');
        std::strcpy(&data[184], name);
        const UINT32 sum = ComputeByteSum(data.data(), 760);
        std::memcpy(&data[760], &sum, 4);
        return data;
    };
    dir.Write("Medium/Fine.pmc", pmc("Fine"));
    dir.Write("Medium/FINE.pmc", pmc("FINE"));
    dir.Write("Medium/Fine/Fine.txt", "Y_directory_dpi=720\nNumber_Of_Colors=1\nMASK_FILE\n"
                                      "Cyan=m.msk\n");
    dir.Write("Medium/Fine/m.msk", MaskFile(1, 8, {1, 0x80, 0, 0}));
    CPrtModeMan modes;
    // The ink names are set before LoadAll so that the mask lines can match them.
    modes.SetInkNames(Inks());
    ASSERT_EQ(modes.LoadAll((dir / "Medium").c_str()), 1);
    ASSERT_EQ(modes.GetCount(), 2);
    // Files an older system wrote in two spellings are two modes; names are compared without
    // case, so each is taken by its exact spelling here.
    auto exact = [&](const char *name) {
        for (int i = 0; i < modes.GetCount(); ++i)
            if (PrtModeName(*modes.GetAt(i)) == name) return modes.GetAt(i);
        return static_cast<tag_PRTMODE_PARAM *>(nullptr);
    };
    const tag_PRTMODE_DESC *desc = exact("Fine")->customMask;
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->yDpi, 720);
    EXPECT_EQ(desc->bits[0][0], 0x80);
    // Only the folder spelled Fine exists, so the mode FINE finds no description text.
    EXPECT_EQ(exact("FINE")->customMask, nullptr);

    // A copy of a listed mode does not take its description along.
    PrtModePtr copy = NewPrtMode();
    *copy = *exact("Fine");
    ASSERT_EQ(modes.Add(copy, "Copy"), 1);
    EXPECT_EQ(modes.FindByName("Copy")->customMask, nullptr);
    EXPECT_EQ(modes.Delete(PrtModeId(*exact("Fine"))), 1); // the masks freed with the library
}

} // namespace
