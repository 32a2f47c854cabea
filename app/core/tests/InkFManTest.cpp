/*
 * Checks how CInkFMan loads and lists ink configuration files. A file is accepted when it holds at
 * least the whole record and its stored checksum matches inkcfg::RecordSum. On a load, the first
 * four coefficient blocks move down by one, with the first block wrapping to the end, and a flag
 * word is set. ScanFolder keeps only the files that pass these checks and lists them sorted by
 * name. Exists, IsValidInkCfg, LoadInkCfg and GetFilePath then work on that list.
 */
#include "app/core/InkFMan.h"
#include "platform/Path.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

using plat::test::TempFolder;

// A valid ink configuration whose colour blocks start with 1, 2, 3 and 4.
std::string IfgFile(int sumDelta = 0) {
    // The record is copied out as raw bytes. A nonzero sumDelta leaves the checksum off by that
    // amount, which makes the file fail the sum check.
    InkConfigRecord record;
    inkcfg::InitNew(record);
    for (int block = 0; block < 4; ++block)
        record.coefficient[block][0] = static_cast<float>(block + 1);
    record.checksum = inkcfg::RecordSum(record) + sumDelta;
    return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

// Each case goes through two paths: a file on disk through LoadInkCfg, and the same bytes in
// memory through ReadInkCfgData with no output record. Both paths must give the same result.
TEST(InkFMan, LoadsExactFilesWithTheBlocksTurned) {
    TempFolder dir;
    const std::string good = IfgFile();
    struct {
        const char *what;
        std::string data;
        int result;
    } cases[] = {
        {"1752 bytes", good, 1},
        {"1751 bytes", good.substr(0, 1751), 0},
        {"1753 bytes", good + "x", 1}, // only the record's bytes are read
        {"wrong sum", IfgFile(1), 0},
    };
    CInkFMan inks;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("INKCFG/t.ifg", c.data);
        InkConfigRecord out;
        // The 0xCC fill shows whether a refused load writes anything into the output record.
        std::memset(&out, 0xCC, sizeof out);
        EXPECT_EQ(inks.LoadInkCfg(path.c_str(), &out, TRUE), c.result);
        EXPECT_EQ(CInkFMan::ReadInkCfgData(reinterpret_cast<const BYTE *>(c.data.data()),
                                           c.data.size(), nullptr),
                  c.result);
        if (!c.result) {
            EXPECT_EQ(reinterpret_cast<BYTE *>(&out)[0], 0xCC); // untouched
            continue;
        }
        // Stored blocks 1, 2, 3, 4 come back as 2, 3, 4, 1: block i takes stored block i+1, and
        // block 3 takes stored block 0.
        EXPECT_EQ(out.coefficient[0][0], 2.0f);
        EXPECT_EQ(out.coefficient[1][0], 3.0f);
        EXPECT_EQ(out.coefficient[2][0], 4.0f);
        EXPECT_EQ(out.coefficient[3][0], 1.0f);
        EXPECT_EQ(out.coefficient[4][0], 1.0f); // beyond the four blocks: as stored
        UINT32 flag;
        // The word at byte offset 1620 is read through memcpy, because no field name is used for
        // it here. Every accepted load sets it to 1.
        std::memcpy(&flag, reinterpret_cast<BYTE *>(&out) + 1620, 4);
        EXPECT_EQ(flag, 1u);
        // The checksum in the output is the sum of the record as stored, not a sum recomputed
        // after the blocks are turned.
        EXPECT_EQ(out.checksum, inkcfg::RecordSum(*reinterpret_cast<const InkConfigRecord *>(
                                    good.data()))); // the sum as read
    }
}

TEST(InkFMan, ScansAFolderByName) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "INKCFG");
    CInkFMan inks;
    // An empty folder makes ScanFolder return 0 and leaves the list empty.
    EXPECT_EQ(inks.ScanFolder((dir / "INKCFG").c_str()), 0);
    EXPECT_EQ(inks.GetCount(), 0);

    dir.Write("INKCFG/UV.ifg", IfgFile());
    dir.Write("INKCFG/Default.ifg", IfgFile());
    dir.Write("INKCFG/Broken.ifg", IfgFile(5));
    // The folder is given with a backslash and in lower case, while it was created as INKCFG, and
    // it is still found. Broken.ifg fails its sum and is left out, so two names remain, with
    // Default sorted before UV.
    ASSERT_EQ(inks.ScanFolder((dir.Path() + "\\inkcfg").c_str()), 1);
    ASSERT_EQ(inks.GetCount(), 2);
    EXPECT_EQ(inks.GetName(0), CString("Default"));
    EXPECT_EQ(inks.GetName(1), CString("UV"));
    // An index at or past the count throws instead of returning an empty name.
    EXPECT_THROW(inks.GetName(2), std::invalid_argument);
    EXPECT_EQ(inks.Exists("UV"), 1);
    // Exists compares names with their case, and it knows only the listed files.
    EXPECT_EQ(inks.Exists("uv"), 0);
    EXPECT_EQ(inks.Exists("Broken"), 0);
    EXPECT_EQ(inks.IsValidInkCfg("Broken.ifg"), 0);
    EXPECT_EQ(inks.IsValidInkCfg("UV.ifg"), 1);
    InkConfigRecord out;
    // A name is accepted with or without the .ifg extension; an unlisted name loads nothing.
    EXPECT_EQ(inks.LoadInkCfg("UV", &out), 1);
    EXPECT_EQ(inks.LoadInkCfg("Default.ifg", &out), 1);
    EXPECT_EQ(inks.LoadInkCfg("Missing", &out), 0);
    // GetFilePath gives a path that resolves to the same bytes that were written.
    EXPECT_EQ(TempFolder::Read(plat::ResolvePath(inks.GetFilePath("UV"))), IfgFile());
}

} // namespace
