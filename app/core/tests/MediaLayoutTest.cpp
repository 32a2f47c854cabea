/*
 * Checks CMediumlMan with .mat medium records and CPrtLayOutlMan with .lay layouts. Each manager
 * loads the valid files of a folder and refuses files of the wrong size or with a bad byte sum.
 * Both find records by name without regard to case. Add, Rename and Delete change the list and the
 * file together. They refuse names that clash without regard to case, names that are empty or too
 * long, and names that hold path characters. The medium manager's id counter follows the last file
 * it loaded, and Add gives a new record the counter plus one.
 */
#include "app/core/AppHelpers.h"
#include "app/core/MediumlMan.h"
#include "app/core/PrtLayOutlMan.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using plat::test::TempFolder;

// The checksum is the byte sum of the first 17308 bytes. A nonzero sumDelta breaks that sum.
std::string MatFile(const char *name, UINT32 id, int sumDelta = 0) {
    auto record = std::make_unique<tag_Medium_Property>();
    std::memset(record.get(), 0, sizeof *record);
    record->id = id;
    record->stepFactor[0] = 1.5f;
    std::strcpy(record->name, name);
    record->checksum = ComputeByteSum(record.get(), 17308) + sumDelta;
    return std::string(reinterpret_cast<const char *>(record.get()), sizeof *record);
}

// The file holds nine words and then the byte sum of their 36 bytes, 40 bytes in all.
std::string LayFile(UINT32 rows, int sumDelta = 0) {
    UINT32 words[10] = {rows, 7, 6, 5, 4, 3, 2, 1, 0, 0};
    words[9] = ComputeByteSum(words, 36) + sumDelta;
    return std::string(reinterpret_cast<const char *>(words), 40);
}

TEST(MediumlMan, LoadsCountsIdsAndRefusesBadFiles) {
    TempFolder dir;
    dir.Write("Medium/a.mat", MatFile("Paper", 7));
    dir.Write("Medium/b.mat", MatFile("Vinyl", 3)); // read last: the counter follows it
    // The sum is off by one, so the file is refused.
    dir.Write("Medium/c.mat", MatFile("Bad", 9, 1));
    // The truncated file is refused for its size.
    dir.Write("Medium/d.mat", MatFile("Short", 9).substr(0, 17311));
    dir.Write("Medium/e.mat", MatFile("Long", 9) + "tail"); // read last of all
    CMediumlMan media;
    // Three of the five files load: a, b and e, kept in the order they were read, so index 1 is
    // Vinyl.
    ASSERT_EQ(media.LoadAll((dir / "Medium").c_str()), 1);
    ASSERT_EQ(media.GetRecordCount(), 3);
    EXPECT_EQ(media.GetIdCounter(), 9u);
    EXPECT_STREQ(media.GetRecordPtr(1)->name, "Vinyl");
    // An index past the last record gives null.
    EXPECT_EQ(media.GetRecordPtr(3), nullptr);
    EXPECT_EQ(media.FindByName("PAPER"), media.GetRecordPtr(0)); // without regard to case

    // After the rewrite, the last file read carries id 2. With b removed, that id becomes the
    // counter.
    dir.Write("Medium/e.mat", MatFile("Long", 2));
    std::filesystem::remove(dir / "Medium/b.mat");
    ASSERT_EQ(media.LoadAll((dir / "Medium").c_str()), 1);
    EXPECT_EQ(media.GetIdCounter(), 2u); // the last file's id, though an earlier one was larger
    auto record = std::make_unique<tag_Medium_Property>();
    std::memset(record.get(), 0, sizeof *record);
    // Add gives the record counter plus one, 2 + 1 = 3, writes it into the caller's record and
    // saves Canvas.mat. Reading the file back gives the same id.
    ASSERT_EQ(media.Add(record.get(), "Canvas"), 1);
    EXPECT_EQ(record->id, 3u);
    EXPECT_EQ(media.FindByName("canvas")->id, 3u);
    EXPECT_EQ(CMediumlMan::LoadMatFile((dir / "Medium/Canvas.mat").c_str())->id, 3u);
}

TEST(MediumlMan, AddRenameAndDelete) {
    TempFolder dir;
    dir.Write("Medium/Paper.mat", MatFile("Paper", 1));
    CMediumlMan media;
    ASSERT_EQ(media.LoadAll((dir / "Medium").c_str()), 1);
    auto exists = [&](const char *name) {
        return std::filesystem::exists(dir / ("Medium/" + std::string(name) + ".mat"));
    };
    auto record = std::make_unique<tag_Medium_Property>();
    std::memset(record.get(), 0, sizeof *record);
    struct {
        const char *name;
        int result;
    } adds[] = {{"paper", 0}, {"../up", 0}, {"a:b", 0}, {"", 0}, {".", 0}, {"Gloss", 1}};
    for (const auto &c : adds)
        EXPECT_EQ(media.Add(record.get(), c.name), c.result) << c.name;
    EXPECT_EQ(media.GetRecordCount(), 2);
    // The counter went from 1 (Paper's id) to 2 for Gloss. The five refused adds did not move it.
    EXPECT_EQ(media.GetIdCounter(), 2u); // refused adds leave the counter
    EXPECT_FALSE(std::filesystem::exists(dir / "up.mat"));

    const std::string longName(40, 'm');
    ASSERT_EQ(media.Add(record.get(), longName.c_str()), 1); // cut to 31 bytes, file too
    EXPECT_TRUE(exists(longName.substr(0, 31).c_str()));
    // 41 bytes cut to 31 give the same name as the record just added, so the add is refused as a
    // clash.
    EXPECT_EQ(media.Add(record.get(), (longName + "x").c_str()), 0);

    // GLOSS clashes with record 1, and index 5 does not exist. A folder named Blocked.mat makes
    // the file move fail, and the record's name and file stay as they were.
    EXPECT_EQ(media.Rename(0, "GLOSS"), 0);
    EXPECT_EQ(media.Rename(5, "Other"), 0);
    std::filesystem::create_directory(dir / "Medium/Blocked.mat");
    EXPECT_EQ(media.Rename(0, "Blocked"), 0);
    EXPECT_STREQ(media.GetRecordPtr(0)->name, "Paper");
    EXPECT_TRUE(exists("Paper"));
    ASSERT_EQ(media.Rename(0, "PAPER"), 1); // the case alone: one file, the new spelling
    EXPECT_TRUE(exists("PAPER"));
    EXPECT_FALSE(exists("Paper"));
    ASSERT_EQ(media.Rename(0, "Satin"), 1);
    EXPECT_FALSE(exists("PAPER"));
    EXPECT_STREQ(CMediumlMan::LoadMatFile((dir / "Medium/Satin.mat").c_str())->name, "Satin");

    // Only Satin and the long name are left, so index 2 is past the end.
    EXPECT_EQ(media.Delete(1), 1); // Gloss
    EXPECT_FALSE(exists("Gloss"));
    EXPECT_EQ(media.Delete(2), 0);
    EXPECT_EQ(media.GetRecordCount(), 2);
}

// Names come from the file names. The empty name, the 32-byte name, the file with the bad sum and
// the 39-byte file are refused. The 31-byte name and ab load.
TEST(PrtLayOutlMan, NamesComeFromFilesAndFollowTheRules) {
    TempFolder dir;
    dir.Write("Medium/ab.lay", LayFile(3));
    dir.Write("Medium/.lay", LayFile(1));                             // empty name
    dir.Write("Medium/" + std::string(32, 'n') + ".lay", LayFile(1)); // name too long
    dir.Write("Medium/" + std::string(31, 'n') + ".lay", LayFile(1));
    dir.Write("Medium/sum.lay", LayFile(1, 1));
    dir.Write("Medium/short.lay", LayFile(1).substr(0, 39));
    CPrtLayOutlMan layouts;
    ASSERT_EQ(layouts.LoadAll((dir / "Medium").c_str()), 1);
    ASSERT_EQ(layouts.GetRecordCount(), 2);
    const tag_PrtLayoutItem *ab = layouts.FindByName("AB");
    ASSERT_NE(ab, nullptr);
    EXPECT_STREQ(ab->name, "ab");
    EXPECT_EQ(ab->words[0], 3u);
    // The ninth word is kept as stored, and the sum word is not part of it.
    EXPECT_EQ(ab->words[8], 0u);
    EXPECT_EQ(ab->words[1], 7u);

    // Words after the third are zero-initialised.
    const UINT32 words[9] = {2, 1, 2};
    struct {
        std::string name;
        int result;
    } adds[] = {{"AB", 0}, {"", 0},    {std::string(32, 'x'), 0}, {"x/y", 0},
                {"..", 0}, {"Two", 1}, {std::string(31, 'x'), 1}};
    for (const auto &c : adds)
        EXPECT_EQ(layouts.Add(words, c.name.c_str()), c.result) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir / ("Medium/" + std::string(32, 'x') + ".lay")));
    EXPECT_EQ(layouts.GetRecordCount(), 4);
    EXPECT_EQ(TempFolder::Read(dir / "Medium/Two.lay").size(), 40u);

    // Two sits at index 2, after the two records loaded from the folder.
    const int two = 2;
    // Rename refuses a clash with ab, a name that is too long, and a target that is a folder. The
    // file keeps its old name.
    EXPECT_EQ(layouts.Rename(two, "ab"), 0);
    EXPECT_EQ(layouts.Rename(two, std::string(32, 'r').c_str()), 0);
    std::filesystem::create_directory(dir / "Medium/Blocked.lay");
    EXPECT_EQ(layouts.Rename(two, "Blocked"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "Medium/Two.lay"));
    ASSERT_EQ(layouts.Rename(two, "TWO"), 1); // the case alone: one file, the new spelling
    EXPECT_TRUE(std::filesystem::exists(dir / "Medium/TWO.lay"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Medium/Two.lay"));
    ASSERT_EQ(layouts.Rename(two, "Three"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "Medium/TWO.lay"));
    // The renamed file reloads with the words it was added with.
    EXPECT_EQ(CPrtLayOutlMan::LoadLayFile((dir / "Medium/Three.lay").c_str())->words[0], 2u);
    EXPECT_EQ(layouts.Delete(two), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "Medium/Three.lay"));
    // An index past the end deletes nothing.
    EXPECT_EQ(layouts.Delete(9), 0);
}

} // namespace
