/*
 * Checks the core's small helpers: rounding dots to millimetres, unit conversions both ways, byte
 * sums, filling a number into a module's format text, which names a record file or a library may
 * take, the sorted listing of a folder's files, and finding a program-folder path whatever its
 * spelling. The listing and program-file cases build real files, first in a temporary folder and
 * then in the program folder, and remove the latter at the end.
 */
#include "app/core/AppHelpers.h"
#include "app/core/AppStrings.h"
#include "app/core/LibraryFolder.h"
#include "platform/Path.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using plat::test::TempFolder;

TEST(AppHelpers, ConversionsAndSums) {
    EXPECT_EQ(DotsToMm(-127, 720), -4); // -4.48 - 0.5 cut toward zero
    // 126 dots at 720 give 4.445 mm; adding one half gives 4.945, which is cut to 4.
    EXPECT_EQ(DotsToMm(126, 720), 4);
    EXPECT_EQ(DotsToMm(18, 720), 1); // 0.635 + 0.5
    // Unlike DotsToMm this keeps the fraction: 720 dots at 720 are 25.4, and a negative count
    // keeps its sign.
    EXPECT_FLOAT_EQ(DotsToMmTenths(720, 720), 25.4f);
    EXPECT_FLOAT_EQ(DotsToMmTenths(-720, 720), -25.4f);

    struct {
        float mm;
        int unit;
        float ui;
    } units[] = {{25.4f, 2, 1000.0f}, {25.4f, 1, 1.0f}, {12.5f, 0, 12.5f}, {12.5f, 7, 12.5f}};
    // 25.4 mm gives 1000 in unit 2 and 1 in unit 1, while units 0 and 7 pass the value through
    // unchanged; each row also checks the way back.
    for (const auto &c : units) {
        EXPECT_FLOAT_EQ(MmToUiUnit(c.mm, c.unit), c.ui) << c.unit;
        EXPECT_FLOAT_EQ(UiUnitToMm(c.ui, c.unit), c.mm) << c.unit;
    }

    const BYTE bytes[] = {0xFF, 0xFF, 0x01};
    // 0xFF + 0xFF + 0x01 = 0x1FF, so the sum is not cut to one byte; a length of zero reads
    // nothing and gives 0.
    EXPECT_EQ(ComputeByteSum(bytes, sizeof bytes), 0x1FFu);
    EXPECT_EQ(ComputeByteSum(bytes, 0), 0u);
    EXPECT_TRUE(AlwaysTrue());
}

// A module's text takes its numbers in turn, "%02d" in two digits; nothing else in it counts.
TEST(AppStrings, FormatNumberFillsTheFirstPlace) {
    const struct {
        const char *text;
        long long number;
        const char *shown;
    } cases[] = {
        {"%d:%02d", 9, "9:%02d"},        {"9:%02d", 1, "9:01"},       {"9:%02d", 42, "9:42"},
        {"%02d and %d", 7, "07 and %d"}, {"100%% %s", 3, "100%% %s"},
    };
    // The second and third rows feed the first row's result back, so a second call fills the next
    // place; the last row keeps both "%%" and "%s" as they are.
    for (const auto &c : cases)
        EXPECT_EQ(CString(c.shown), zira::FormatNumber(c.text, c.number)) << c.text;
}

// Record file names reject empty, ".", "..", either separator, a drive colon and control
// characters including 0x7F, yet "..x" passes; library names add the stricter rules below.
TEST(LibraryFolder, NamesListingAndProgramFiles) {
    struct {
        const char *name;
        bool ok;
    } names[] = {{"Fine 720", true},   {"高精度", true}, {"", false},     {".", false},
                 {"..", false},        {"a/b", false},   {"a\\b", false}, {"C:x", false},
                 {"tab\there", false}, {"x\x7f", false}, {"..x", true}};
    for (const auto &c : names)
        EXPECT_EQ(zira::IsRecordFileName(c.name), c.ok) << c.name;
    // What an operator may type: also no leading dot and at most 31 characters (not bytes).
    const std::string wide31 = [] {
        std::string s;
        // Each added character takes more than one byte, so this name has 31 characters but many
        // more bytes.
        for (int i = 0; i < 31; ++i)
            s += "高";
        return s;
    }();
    struct {
        std::string name;
        bool ok;
    } typed[] = {{"Fine 720", true},
                 {".hidden", false},
                 {"..x", false},
                 {"a/b", false},
                 {"", false},
                 {std::string(31, 'n'), true},
                 {std::string(32, 'n'), false},
                 {wide31, true},
                 {wide31 + "x", false},
                 {"bell\a", false},
                 {"x\x01y", false}};
    for (const auto &c : typed)
        EXPECT_EQ(zira::IsLibraryName(c.name.c_str()), c.ok) << c.name;

    TempFolder dir;
    for (const char *name : {"b.pmc", "B.pmc", "a.PMC", "c.mat", "Z.pmc"})
        dir.Write(std::string("Medium/") + name, "x");
    std::filesystem::create_directory(dir / "Medium/dir.pmc");
    std::vector<std::string> listed;
    // The folder was written as "Medium" with a forward slash; asking for "\\medium" shows it is
    // found whatever its case and separator.
    ASSERT_TRUE(zira::ListFiles((dir.Path() + "\\medium").c_str(), "*.pmc", listed));
    // Byte order puts upper case first; "B.pmc" and "b.pmc" both appear, "a.PMC" matches the
    // pattern in any case, and neither the folder "dir.pmc" nor "c.mat" is listed.
    EXPECT_EQ(listed, (std::vector<std::string>{"B.pmc", "Z.pmc", "a.PMC", "b.pmc"}));
    std::filesystem::create_directory(dir / "Empty");
    // The list still held four names before this call; coming back empty shows each call replaces
    // it rather than appending.
    EXPECT_TRUE(zira::ListFiles((dir / "Empty").c_str(), "*.pmc", listed));
    EXPECT_TRUE(listed.empty());
    EXPECT_FALSE(zira::ListFiles((dir / "Missing").c_str(), "*.pmc", listed));

    // A name in the program folder finds the shipped spelling.
    const std::string shipped = plat::ProgramFolder() + "/ZiraLibraryTest.Dir";
    std::filesystem::create_directories(shipped + "/InkCfg");
    // Each existing folder is matched without regard to case and the backslashes become slashes;
    // "new.ifg" does not exist and keeps its spelling.
    EXPECT_EQ(zira::ProgramFile("zIRAlibrarytest.dir\\INKCFG\\new.ifg"),
              shipped + "/InkCfg/new.ifg");
    // The folder was made inside the program folder itself, so it is removed to leave nothing
    // behind for later runs.
    std::filesystem::remove_all(shipped);
}

} // namespace
