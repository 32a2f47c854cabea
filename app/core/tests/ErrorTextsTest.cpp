// The error texts: the binary list with every string form, its damaged forms, the text twin and
// the look-up.
#include "app/core/ERMan.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an error list byte by byte, every number little-endian.
struct Archive {
    std::vector<BYTE> bytes;
    // 0x01020304 is written as 04 03 02 01.
    void Word(UINT32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(BYTE(v >> (8 * i)));
    }
    void Half(UINT32 v) {
        bytes.push_back(BYTE(v));
        bytes.push_back(BYTE(v >> 8));
    }
    void Raw(const std::string &s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    // The archive's string forms: a length byte, a 16-bit length, a 32-bit length, 16-bit
    // characters.
    void Short(const std::string &s) {
        // 0xFF marks the longer forms, so this form suits lengths up to 254.
        bytes.push_back(BYTE(s.size()));
        Raw(s);
    }
    void Medium(const std::string &s) {
        bytes.push_back(0xFF);
        Half(UINT32(s.size()));
        Raw(s);
    }
    void Long(const std::string &s) {
        bytes.push_back(0xFF);
        // 0xFFFF in the 16-bit field says a 32-bit length follows.
        Half(0xFFFF);
        Word(UINT32(s.size()));
        Raw(s);
    }
    void Wide(const std::u16string &s) {
        bytes.push_back(0xFF);
        // 0xFFFE says 16-bit characters follow; the length byte counts characters, not bytes.
        Half(0xFFFE);
        bytes.push_back(BYTE(s.size()));
        for (char16_t c : s)
            Half(c);
    }
};

} // namespace

TEST(ErrorTexts, BinaryListInEveryStringForm) {
    // Layout: magic, entry count, then for each entry its code, title and description.
    Archive a;
    a.Word(CERMan::kMagic);
    a.Word(3);
    a.Word(110);
    a.Short("Init");
    // 300 does not fit a length byte, hence the 16-bit form.
    a.Medium(std::string(300, 'd'));
    // Cast so -5 is stored as its two's complement and read back as a negative code.
    a.Word(UINT32(-5));
    a.Long("long form");
    a.Wide(u"\u6253\u5370");
    a.Word(110);
    a.Short("second");
    a.Short("");
    CERMan texts;
    ASSERT_TRUE(texts.LoadBinary(a.bytes.data(), a.bytes.size()));
    // A repeated code still adds an entry of its own.
    ASSERT_EQ(3u, texts.Entries().size());
    CString title, description;
    EXPECT_TRUE(texts.GetErrorText(110, title, description));
    EXPECT_EQ("Init", title); // the first entry of a code wins
    EXPECT_EQ(300, description.GetLength());
    EXPECT_TRUE(texts.GetErrorText(-5, title, description));
    EXPECT_EQ("long form", title);
    // The two 16-bit characters come back as their UTF-8 bytes.
    EXPECT_EQ("\xE6\x89\x93\xE5\x8D\xB0", description);
    EXPECT_FALSE(texts.GetErrorText(7, title, description));
    // An unknown code returns false, puts UnknownCodeText in the title and clears the description.
    EXPECT_EQ(CERMan::UnknownCodeText(7), title);
    EXPECT_TRUE(description.IsEmpty());
}

TEST(ErrorTexts, DamagedBinaryLists) {
    struct Case {
        const char *name;
        std::vector<BYTE> bytes;
        BOOL result;
        size_t entries;
    };
    Archive good;
    good.Word(CERMan::kMagic);
    good.Word(2);
    good.Word(1);
    good.Short("one");
    good.Short("first");
    good.Word(2);
    good.Short("two");
    good.Short("second");
    std::vector<BYTE> otherMagic = good.bytes;
    // Flipping the lowest bit of the first byte is enough to reject the list.
    otherMagic[0] ^= 1;
    std::vector<BYTE> cut(good.bytes.begin(), good.bytes.end() - 3); // in the last description
    std::vector<BYTE> overlong = good.bytes;
    // Offset 12 follows the magic, the count and the first code, so it is the first title's length
    // byte.
    overlong[12] = 200; // the first title claims more bytes than the file holds
    Archive empty;
    empty.Word(CERMan::kMagic);
    empty.Word(0);
    Archive huge;
    huge.Word(CERMan::kMagic);
    huge.Word(0xFFFFFFFF); // a count no file can hold
    const Case cases[] = {
        {"whole", good.bytes, TRUE, 2},
        {"another first word", otherMagic, FALSE, 0},
        {"ends in the second entry", cut, FALSE, 1},
        {"a string past the end", overlong, FALSE, 0},
        {"count 0", empty.bytes, TRUE, 0},
        {"a count beyond the file", huge.bytes, FALSE, 0},
        {"shorter than its header", {0xBB, 0xAA}, FALSE, 0},
    };
    // Each case starts from a fresh object; the entries counted are those kept when loading
    // stopped, so the cut list keeps its complete first entry even though loading fails.
    for (const Case &c : cases) {
        // Names the case in any failure inside the loop.
        SCOPED_TRACE(c.name);
        CERMan texts;
        EXPECT_EQ(c.result, texts.LoadBinary(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(c.entries, texts.Entries().size());
    }
}

TEST(ErrorTexts, TextTwinRules) {
    plat::test::TempFolder folder;
    // Comment lines, lines without a quoted title, and codes such as a twelve-digit number, ten
    // digits after a minus or "1x" are skipped, leaving six entries.
    folder.Write("INFODES.txt", "# comment\n"
                                "100 \"Title\" \"Quoted description\"\r\n"
                                "  101   \"Bare\" Close\n"
                                "102 \"Short\" \"a\"\n"
                                "103 \"Open title\n"
                                "-104 \"Negative\" \"ok\"\"\n"
                                "12345678901 \"Eleven digits\" \"xx\"\"\n"
                                "123456789012 \"Twelve digits\" \"skipped\"\n"
                                "-1234567890 \"Ten after minus\" \"skipped\"\n"
                                "1x \"Not a code\" \"skipped\"\n"
                                "105 no quote\n"
                                "106\n"
                                "107 \n");
    CERMan texts;
    // "INFODES.edl" is missing: its text twin is read.
    ASSERT_TRUE(texts.Load((folder.Path() + "/INFODES.edl").c_str()));
    const auto &e = texts.Entries();
    ASSERT_EQ(6u, e.size());
    EXPECT_EQ(100, e[0].code);
    EXPECT_EQ("Title", e[0].title);
    EXPECT_EQ("Quoted description", e[0].description);
    EXPECT_EQ("Bare", e[1].title);
    EXPECT_EQ("Clos", e[1].description); // written without quotes: the last letter goes
    EXPECT_EQ("", e[2].description);     // fewer than four characters
    EXPECT_EQ("Open title", e[3].title);
    EXPECT_EQ("", e[3].description);
    EXPECT_EQ(-104, e[4].code);
    // The description runs to the last quote, so the inner quote stays.
    EXPECT_EQ("ok\"", e[4].description);
    EXPECT_EQ("Eleven digits", e[5].title);
    // Loaded once: a second load keeps the list.
    EXPECT_TRUE(texts.Load("/nonexistent/INFODES.edl"));
    EXPECT_EQ(6u, texts.Entries().size());
    CERMan none;
    // Neither the list nor its text twin exists, so loading fails.
    EXPECT_FALSE(none.Load((folder.Path() + "/missing.edl").c_str()));
}
