// The OEM settings, the ink name table and its number form.
#include "app/core/InkNameTable.h"
#include "app/core/OemInfoVector.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

// The same COemInfoVector is loaded twice. The first load is from a path where no file exists,
// which still succeeds and leaves every key at its default. The second is from a written ini that
// overrides a few keys, so its values are checked against those defaults.
TEST(OemSettings, DefaultsFileValuesAndIndexesPastTheEnd) {
    plat::test::TempFolder folder;
    COemInfoVector oem;
    ASSERT_TRUE(oem.LoadOemIni((folder.Path() + "/oem/printer.ini").c_str())); // no file
    EXPECT_EQ("VEK Printer Control Software", oem.GetStrValue(oem::kAppTitle));
    EXPECT_EQ("ZIRA", oem.GetStrValue(oem::kMsgTitle));
    EXPECT_EQ("Torvi", oem.GetStrValue(oem::kInkCfg));
    EXPECT_EQ(0x101010, oem.GetNumValue(oem::kTitleColor));
    EXPECT_EQ(120000, oem.GetNumValue(oem::kCapTimer));
    EXPECT_EQ(0, oem.GetNumValue(oem::kHotQuick));
    EXPECT_EQ(0xC0C0C0u, oem.GetColour(8));
    // Index 6, index 38 and the negative index -1 read back as an empty text or zero rather than
    // failing.
    EXPECT_EQ("", oem.GetStrValue(6));
    EXPECT_EQ(0, oem.GetNumValue(38));
    EXPECT_EQ(0, oem.GetNumValue(-1));

    // Each key sits under its own section, [VEK], [UIOPT], [CLNSET] or [OEMSET], and CLR4 is
    // written in hex to be read back through GetColour(4).
    const std::string ini =
        folder.Write("printer.ini", "[VEK]\nMsgTitle=Our Printer\n"
                                    "[UIOPT]\nTitleColor=255\n"
                                    "[CLNSET]\nCapMovSpd=7\n"
                                    "[OEMSET]\nMultiTaskCycle=1\nCLR4=0x123456\n");
    ASSERT_TRUE(oem.LoadOemIni(ini.c_str()));
    EXPECT_EQ("Our Printer", oem.GetStrValue(oem::kMsgTitle));
    EXPECT_EQ(255, oem.GetNumValue(oem::kTitleColor));
    EXPECT_EQ(7, oem.GetNumValue(oem::kCapMovSpd));
    EXPECT_EQ(1, oem.GetNumValue(oem::kMultiTaskCycle));
    EXPECT_EQ(0x123456u, oem.GetColour(4));
    // kCapPlsFactor is not in the written file, so the second load leaves it at 1000.
    EXPECT_EQ(1000, oem.GetNumValue(oem::kCapPlsFactor)); // missing keys keep their defaults
}

// "A" alone gives 10, spaces before "0x" are skipped, a bare "0X" gives 0, and reading stops at
// the first character that is not a digit ("123abc" gives 123).
TEST(InkNames, NumberTexts) {
    const struct {
        const char *text;
        UINT32 value;
    } cases[] = {{"A", 10}, {"12", 12}, {"0x1F", 31},    {"  0xff", 255},     {"", 0},
                 {"7", 7},  {"0X", 0},  {"123abc", 123}, {"0x00FFFF", 0xFFFF}};
    for (const auto &c : cases)
        EXPECT_EQ(c.value, ParseNumberText(c.text)) << c.text;
}

// A line names an index, a name, a colour and up to two values. With no values both take the index
// (Cyan at 3 reads 3 and 3), and a single value fills both (Magenta's 4).
TEST(InkNames, LinesOfTheTable) {
    const char text[] = "; inks\n"
                        "3 Cyan 0x00FFFF\n"
                        "0 Black 0 7 9\r\n"
                        "1 Magenta FF00FF 4\n"
                        "  2   Yellow  \n"
                        "20 Beyond 0x1\n"
                        "-1 Negative 0x1\n"
                        "4 OnlyName\n"
                        "5 ThisNameIsMuchLongerThanThirtyCharacters 1\n"
                        "x\n";
    // The table starts zeroed, so an entry no line sets reads present 0.
    zira::InkNameTable table{};
    zira::ParseInkNameTable(text, std::strlen(text), table);
    const tag_InkNameEntry &cyan = table[3];
    EXPECT_EQ(1, cyan.present);
    EXPECT_EQ(0x00FFFFu, cyan.colour);
    EXPECT_EQ(3, cyan.valueA);
    EXPECT_EQ(3, cyan.valueB);
    EXPECT_STREQ("Cyan", cyan.name);
    EXPECT_EQ(7, table[0].valueA);
    EXPECT_EQ(9, table[0].valueB);
    EXPECT_EQ(4, table[1].valueA);
    EXPECT_EQ(4, table[1].valueB);
    EXPECT_EQ(0u, table[1].colour); // "FF00FF" is read as a decimal text
    // "Yellow" with nothing after it is no line (the name needs a space after it).
    EXPECT_EQ(0, table[2].present);
    // A name with no colour after it marks nothing.
    EXPECT_EQ(0, table[4].present);
    // The 41-character name is cut to 30.
    EXPECT_EQ(30u, std::strlen(table[5].name));
    // None of "20 Beyond", "-1 Negative", "x" or the comment line marks any entry from 6 up.
    for (int i = 6; i < zira::kInkNames; ++i)
        EXPECT_EQ(0, table[size_t(i)].present) << i;
}
