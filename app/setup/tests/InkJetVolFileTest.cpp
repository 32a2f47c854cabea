// "inkjetctl.dat": what a load accepts and what it refuses with the table kept, the save, and a
// save killed half-way.
#include "app/core/ConfigChecksums.h"
#include "app/core/InkJetVolFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The whole table's byte size; a file holding fewer bytes is refused, as the "short" case below
// shows.
constexpr size_t kSize = sizeof(tag_InkJetVolTbl);
// The checksum covers every byte before the checksum field, and Seal stores the sum at this
// offset.
constexpr size_t kSummed = offsetof(tag_InkJetVolTbl, checksum);

// A raw byte copy of the table, so the tests compare tables byte for byte, the checksum field
// included.
std::vector<BYTE> Bytes(const tag_InkJetVolTbl &t) {
    const auto *p = reinterpret_cast<const BYTE *>(&t);
    return {p, p + kSize};
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// load reads it.
void Write(const std::string &path, const std::vector<BYTE> &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Recomputes the sum after bytes have been edited, so the edited image still passes the sum check
// and is judged on the other edit alone.
void Seal(std::vector<BYTE> &bytes) {
    const UINT32 sum = DataFileChecksum(bytes.data(), kSummed);
    std::memcpy(bytes.data() + kSummed, &sum, 4);
}

// A table an editor could have written: head (2, 1) with ranges and defects.
std::unique_ptr<tag_InkJetVolTbl> Edited() {
    auto t = std::make_unique<tag_InkJetVolTbl>();
    // Initialised first, so every field the edits below leave alone holds the table's defaults.
    zira::InitInkJetVolTable(*t);
    t->overJetType = 2;
    t->overJetFactor = 4;
    // The only head that is changed; after each accepted load the test reads back its headFactor
    // 0.75 and its range[1].lastNozzle 20.
    ktx::InkVolHead &h = t->head[2][1];
    h.headFactor = 0.75f;
    h.rangeCount = 2;
    h.range[1] = {3, 10, 20, 0.5f};
    h.defectiveJetCount = 1;
    h.defectiveJet[0] = 17;
    return t;
}

TEST(InkJetVolFile, LoadAcceptsASealedFileAndRefusesTheRestKeepingTheTable) {
    plat::test::TempFolder folder;
    const std::string path = folder.Path() + "/inkjetctl.dat";
    std::vector<BYTE> good = Bytes(*Edited());
    Seal(good);

    std::vector<BYTE> badSum = good;
    // One flipped bit with no reseal, so the stored sum no longer matches and the load must
    // refuse.
    badSum[5000] ^= 1;
    std::vector<BYTE> otherFormat = good;
    otherFormat[0] = 0x77;
    // Resealed after the format byte changes: the load accepts the file, so a changed format word
    // alone does not make it refuse.
    Seal(otherFormat);
    std::vector<BYTE> longer = good;
    // 100 extra bytes after the table; the load still accepts, since it reads only kSize bytes.
    longer.resize(kSize + 100, 0xEE);
    std::vector<BYTE> wildCounts = good;
    {
        auto *t = reinterpret_cast<tag_InkJetVolTbl *>(wildCounts.data());
        t->head[0][0].rangeCount = 1000;
        t->head[0][1].rangeCount = -5;
        t->head[0][2].defectiveJetCount = 0xFFFFFFFF;
        // Resealed, so the sum passes; the loop over all heads then expects every count brought
        // back into 0..32.
        Seal(wildCounts);
    }
    const struct {
        const char *what;
        std::vector<BYTE> bytes;
        bool write;
        bool accepted;
    } cases[] = {
        {"sealed", good, true, true},
        {"wrong sum", badSum, true, false},
        {"another format word with its sum", otherFormat, true, true},
        {"short", std::vector<BYTE>(good.begin(), good.end() - 1), true, false},
        {"missing", {}, false, false},
        {"longer (the rest not read)", longer, true, true},
        {"counts out of range", wildCounts, true, true},
    };
    for (const auto &c : cases) {
        // Clears the file each round, so the "missing" case really finds no file.
        std::remove(path.c_str());
        if (c.write) Write(path, c.bytes);
        auto table = std::make_unique<tag_InkJetVolTbl>();
        zira::InitInkJetVolTable(*table);
        // On a refusal the table must stay byte for byte as it was before the read.
        const std::vector<BYTE> before = Bytes(*table);
        EXPECT_EQ(c.accepted, zira::ReadInkJetVolFile(path, *table)) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(before, Bytes(*table)) << c.what;
            continue;
        }
        EXPECT_EQ(0.75f, table->head[2][1].headFactor) << c.what;
        EXPECT_EQ(20, table->head[2][1].range[1].lastNozzle) << c.what;
        for (const auto &colour : table->head)
            for (const ktx::InkVolHead &h : colour) {
                EXPECT_GE(h.rangeCount, 0) << c.what;
                EXPECT_LE(h.rangeCount, 32) << c.what;
                EXPECT_LE(h.defectiveJetCount, 32u) << c.what;
            }
    }
}

TEST(InkJetVolFile, SaveWritesTheFormatWordAndSumAndReadsBack) {
    plat::test::TempFolder folder;
    const std::string path = folder.Path() + "/inkjetctl.dat";
    auto table = Edited();
    // A save rewrites the caller's table: its format becomes 0x1001, and the file is exactly kSize
    // bytes.
    table->format = 0x1234;
    ASSERT_TRUE(zira::WriteInkJetVolFile(path, *table));
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    EXPECT_EQ(std::streamoff(kSize), std::streamoff(in.tellg()));
    EXPECT_EQ(0x1001u, table->format);
    auto back = std::make_unique<tag_InkJetVolTbl>();
    zira::InitInkJetVolTable(*back);
    ASSERT_TRUE(zira::ReadInkJetVolFile(path, *back));
    EXPECT_EQ(Bytes(*table), Bytes(*back));
    // A folder that does not exist: nothing written, false.
    EXPECT_FALSE(zira::WriteInkJetVolFile(folder.Path() + "/none/inkjetctl.dat", *table));
}

// A writer killed at any moment leaves the old table or the new one, never a torn file.
TEST(InkJetVolFile, AKilledSaveLeavesTheOldOrTheNewTable) {
    plat::test::TempFolder folder;
    const std::string path = folder.Path() + "/inkjetctl.dat";
    auto old = std::make_unique<tag_InkJetVolTbl>();
    zira::InitInkJetVolTable(*old);
    // Saved first, so the path holds a whole old file before any child starts writing.
    ASSERT_TRUE(zira::WriteInkJetVolFile(path, *old));
    auto fresh = Edited();
    // The save stamps the table's format word and sum: the table as the child saves it.
    ASSERT_TRUE(zira::WriteInkJetVolFile(folder.Path() + "/stamped.dat", *fresh));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves without end and never returns; only the kill stops it.
            for (;;)
                zira::WriteInkJetVolFile(path, *fresh);
        }
        // The delay grows from 200 µs to 200 + 19 * 150 = 3050 µs, so the kill lands at different
        // points of a save.
        usleep(static_cast<useconds_t>(200 + attempt * 150));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        auto read = std::make_unique<tag_InkJetVolTbl>();
        // Each read must succeed: a torn file would fail the size or the sum check.
        ASSERT_TRUE(zira::ReadInkJetVolFile(path, *read)) << "attempt " << attempt;
        const std::vector<BYTE> got = Bytes(*read);
        EXPECT_TRUE(got == Bytes(*old) || got == Bytes(*fresh)) << "attempt " << attempt;
    }
}

} // namespace
