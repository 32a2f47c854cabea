/*
 * Checks that print-mode records are read from and written to 768-byte files guarded by a byte
 * sum, and that the manager keeps a folder of them in step with memory. PmcFile builds file bytes
 * with marked words and a sum at offset 760, so each read case can see which words the reader
 * clears, keeps or refuses. The folder tests load a directory, then add, rename, delete and save
 * modes, checking both the entries in memory and the files on disk.
 */
#include "app/core/AppHelpers.h"
#include "app/core/PrtModeMan.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

using plat::test::TempFolder;

// The memcpy reads a 32-bit word at any byte offset, aligned or not, in the machine's byte order,
// the same order PmcFile uses to write its sums.
UINT32 WordAt(const void *record, size_t offset) {
    UINT32 value;
    std::memcpy(&value, static_cast<const BYTE *>(record) + offset, sizeof value);
    return value;
}

// The bytes of a print-mode file: name at +184, a few marked words, the sum at +760 (64 bits, or
// 32 bits for a legacy file of 764 bytes).
std::string PmcFile(const char *name, size_t size = 768, UINT32 upperSum = 0, int sumDelta = 0) {
    // The buffer stays 768 bytes while both sum words are written and is cut only at the end. A
    // 764-byte legacy file keeps the 32-bit sum at 760 but loses the upper word; a 765-byte file
    // keeps one stray byte of it.
    std::string data(768, '\0');
    std::strcpy(&data[184], name);
    data[12] = 4;                      // pass count
    data[280] = 7;                     // cleared on reading
    data[284] = 9;                     // kept
    data[368] = 5;                     // cleared in legacy files
    std::memset(&data[400], 0x11, 16); // stale pointers
    // The sum covers the first 760 bytes. With sumDelta 1 the stored sum is one more than the real
    // one, which the wrong-sum cases expect to be refused.
    const UINT32 sum = ComputeByteSum(data.data(), 760) + sumDelta;
    std::memcpy(&data[760], &sum, 4);
    std::memcpy(&data[764], &upperSum, 4);
    data.resize(size);
    return data;
}

TEST(PrtModeMan, ReadsCurrentAndLegacyFilesAndRefusesBadOnes) {
    struct {
        const char *what;
        std::string data;
        bool ok;
        // byte368 is the expected value at offset 368 after reading: 5 for full files, 0 where a
        // legacy read clears it. Failing cases never reach the comparison.
        BYTE byte368;
    } cases[] = {
        {"768 bytes", PmcFile("A"), true, 5},
        {"longer file, first 768 bytes read", PmcFile("A") + "tail", true, 5},
        {"64-bit sum with a non-zero upper half", PmcFile("A", 768, 1), false, 0},
        {"legacy 764 bytes", PmcFile("A", 764), true, 0},
        {"765 bytes", PmcFile("A", 765), false, 0},
        {"short file that sums to 0", std::string(100, '\0'), false, 0},
        {"empty file", std::string(), false, 0},
        {"wrong sum", PmcFile("A", 768, 0, 1), false, 0},
        {"legacy with wrong sum", PmcFile("A", 764, 0, 1), false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PrtModePtr mode =
            CPrtModeMan::ReadPmcData(reinterpret_cast<const BYTE *>(c.data.data()), c.data.size());
        // A null record is the refusal, so failing cases stop here before any field is checked.
        ASSERT_EQ(mode != nullptr, c.ok);
        if (!mode) continue;
        const BYTE *bytes = reinterpret_cast<const BYTE *>(mode.get());
        EXPECT_EQ(PrtModeName(*mode), "A");
        EXPECT_EQ(bytes[368], c.byte368);
        EXPECT_EQ(WordAt(bytes, 280), 0u);
        EXPECT_EQ(WordAt(bytes, 284), 9u); // the editor's value survives a reload
        EXPECT_EQ(mode->deviceControlData, nullptr);
        EXPECT_EQ(mode->customMask, nullptr);
    }
}

TEST(PrtModeMan, IdsFollowTheByteOrderOfTheFileNames) {
    TempFolder dir;
    dir.Write("Medium/b.pmc", PmcFile("b"));
    dir.Write("Medium/C.pmc", PmcFile("C"));
    dir.Write("Medium/A.pmc", PmcFile("A"));
    dir.Write("Medium/bad.pmc", PmcFile("bad", 768, 0, 3));
    // A folder named like a print-mode file sits among the entries. Neither it nor the bad-sum
    // file may add to the count of 3.
    std::filesystem::create_directories(dir / "Medium/folder.pmc");
    CPrtModeMan modes;
    // The folder is named in another case and with a trailing separator, and it still loads. The
    // result is 1 even though one file was refused.
    EXPECT_EQ(modes.LoadAll((dir.Path() + "\\MEDIUM\\").c_str()), 1);
    ASSERT_EQ(modes.GetCount(), 3);
    // Names sort by byte value: 'A' (65) and 'C' (67) come before 'b' (98), so ids 0, 1 and 2 go
    // to A, C and b.
    const char *order[] = {"A", "C", "b"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PrtModeName(*modes.GetAt(i)), order[i]);
        EXPECT_EQ(PrtModeId(*modes.GetAt(i)), static_cast<UINT32>(i));
        EXPECT_EQ(WordAt(modes.GetAt(i), 4), 1u);
    }
    EXPECT_THROW(modes.GetAt(3), std::invalid_argument);
    EXPECT_EQ(modes.FindById(1), modes.GetAt(1));
    EXPECT_EQ(modes.FindByName("b"), modes.GetAt(2));
    EXPECT_EQ(modes.FindByName("B"), modes.GetAt(2)); // names compared without case
    EXPECT_EQ(modes.Exists("c"), 1);

    PrtModePtr fresh = NewPrtMode();
    // On success Add empties the caller's pointer, and the new mode's id is 3, one past the loaded
    // ids 0 to 2.
    ASSERT_EQ(modes.Add(fresh, "New"), 1);
    EXPECT_EQ(fresh, nullptr);
    EXPECT_EQ(PrtModeId(*modes.FindByName("New")), 3u);

    EXPECT_EQ(modes.LoadAll((dir / "missing").c_str()), 0);
    EXPECT_EQ(modes.GetCount(), 4); // what it held stays
}

TEST(PrtModeMan, AddRenameAndDelete) {
    TempFolder dir;
    dir.Write("Medium/Fine.pmc", PmcFile("Fine"));
    CPrtModeMan modes;
    ASSERT_EQ(modes.LoadAll((dir / "Medium").c_str()), 1);
    auto file = [&](const std::string &name) { return dir / ("Medium/" + name + ".pmc"); };
    auto exists = [&](const std::string &name) { return std::filesystem::exists(file(name)); };

    // "FINE" clashes with the loaded "Fine" when case is ignored, and the other refused names are
    // not plain file names. Only "Other" is added, so the count goes from 1 to 2.
    struct {
        const char *name;
        int result;
    } adds[] = {
        {"FINE", 0}, {"Other", 1}, {"../Escape", 0}, {"a\\b", 0},
        {"C:", 0},   {"..", 0},    {"", 0},          {"line\nbreak", 0},
    };
    for (const auto &c : adds) {
        PrtModePtr record = NewPrtMode();
        EXPECT_EQ(modes.Add(record, c.name), c.result) << c.name;
        EXPECT_EQ(record == nullptr, c.result == 1) << c.name;
    }
    EXPECT_EQ(modes.GetCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "Escape.pmc"));

    // A name longer than 63 bytes is cut; the cut name counts for duplicates.
    const std::string longName(70, 'L');
    PrtModePtr record = NewPrtMode();
    ASSERT_EQ(modes.Add(record, longName.c_str()), 1);
    EXPECT_TRUE(exists(longName.substr(0, 63)));
    record = NewPrtMode();
    // The 71-byte name cuts to the same 63 bytes as the 70-byte one, so it is refused as a
    // duplicate.
    EXPECT_EQ(modes.Add(record, (longName + "x").c_str()), 0);

    const UINT32 fine = PrtModeId(*modes.FindByName("Fine"));
    const UINT32 other = PrtModeId(*modes.FindByName("Other"));
    EXPECT_EQ(modes.Rename(fine, "oTHER"), 0); // taken
    EXPECT_EQ(modes.Rename(fine, "Fine"), 1);  // the same name: nothing to do
    EXPECT_TRUE(exists("Fine"));
    // A rename of the case alone leaves one file, in the new spelling.
    ASSERT_EQ(modes.Rename(fine, "FINE"), 1);
    EXPECT_TRUE(exists("FINE"));
    EXPECT_FALSE(exists("Fine"));
    ASSERT_EQ(modes.Rename(fine, "Fine"), 1);
    EXPECT_EQ(modes.Rename(fine, "x/y"), 0);            // not a file name
    EXPECT_EQ(modes.Rename(99, "Other"), 0);            // no such mode
    // A directory at Blocked.pmc's path stops the new file from being made. The rename must then
    // leave the old name and the old file in place.
    std::filesystem::create_directory(file("Blocked")); // the new file cannot be made
    EXPECT_EQ(modes.Rename(fine, "Blocked"), 0);
    EXPECT_NE(modes.FindByName("Fine"), nullptr);
    EXPECT_TRUE(exists("Fine"));

    ASSERT_EQ(modes.Rename(fine, "Fast"), 1);
    EXPECT_FALSE(exists("Fine"));
    EXPECT_EQ(PrtModeName(*modes.FindById(fine)), "Fast");
    std::string stored = TempFolder::Read(file("Fast"));
    PrtModePtr reread =
        CPrtModeMan::ReadPmcData(reinterpret_cast<const BYTE *>(stored.data()), stored.size());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(PrtModeName(*reread), "Fast");
    // The pass count of 4 from the original file's byte 12 survives the rename and the rewrite.
    EXPECT_EQ(WordAt(reread.get(), 12), 4u);

    // A deleted mode's file and entry go, but what still points at its record reads it.
    const tag_PRTMODE_PARAM *held = modes.FindById(other);
    EXPECT_EQ(modes.Delete(other), 1);
    EXPECT_FALSE(exists("Other"));
    EXPECT_TRUE(exists("Fast"));
    EXPECT_EQ(PrtModeName(*held), "Other");
    EXPECT_EQ(modes.FindByName("Other"), nullptr);
    EXPECT_EQ(modes.Delete(other), 0);
    EXPECT_EQ(modes.GetCount(), 2);
}

TEST(PrtModeMan, SaveWritesTheSumAndNoPointers) {
    TempFolder dir;
    CPrtModeMan modes;
    std::filesystem::create_directory(dir / "Medium");
    // An existing but empty folder loads with result 1, unlike the missing folder earlier, which
    // gave 0.
    ASSERT_EQ(modes.LoadAll((dir / "Medium").c_str()), 1);
    PrtModePtr record = NewPrtMode();
    int marker = 0;
    // A local address in deviceControlData shows where pointers are dropped: the saved bytes 400
    // to 415 must be zero, while the record in memory keeps the address.
    record->deviceControlData = &marker;
    ASSERT_EQ(modes.Add(record, "P"), 1);
    tag_PRTMODE_PARAM *mode = modes.FindByName("P");
    EXPECT_EQ(mode->deviceControlData, &marker); // memory keeps it, the file does not
    std::string data = TempFolder::Read(dir / "Medium/P.pmc");
    ASSERT_EQ(data.size(), 768u);
    EXPECT_EQ(data.substr(400, 16), std::string(16, '\0'));
    EXPECT_EQ(WordAt(data.data(), 760), ComputeByteSum(data.data(), 760));
    EXPECT_EQ(WordAt(data.data(), 764), 0u);
    // Saving also stores the computed sum in the record in memory, matching the word written to
    // the file.
    EXPECT_EQ(WordAt(mode, 760), WordAt(data.data(), 760));
    // A path-like name is refused here with 0, as Add and Rename refuse such names.
    EXPECT_EQ(modes.SavePmcFile(mode, "../P"), 0);
}

} // namespace
