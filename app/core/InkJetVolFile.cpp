/*
 * Creates, reads and writes the ink jet volume table file. A read accepts only a whole table whose
 * stored sum matches the sum of every byte before it. A write sets that sum first and then writes
 * the table in one atomic write.
 */
#include "app/core/InkJetVolFile.h"

#include "app/core/ConfigChecksums.h"
#include "app/core/FileBytes.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zira {

namespace {
// The checksum is the table's last word and is not part of what it sums.
constexpr size_t kSummed = offsetof(tag_InkJetVolTbl, checksum);
}

void InitInkJetVolTable(tag_InkJetVolTbl &table) {
    std::memset(&table, 0, sizeof table);
    table.overJetFactor = 1;
    for (auto &colour : table.head)
        for (ktx::InkVolHead &h : colour) {
            h.headFactor = 1.0f;
            h.startFeatherFactor = 1.0f;
            h.endFeatherFactor = 1.0f;
        }
}

bool ReadInkJetVolFile(const std::string &path, tag_InkJetVolTbl &table) {
    std::vector<BYTE> bytes;
    // At most the table's size is asked for, and a file shorter than the table is refused.
    if (!ReadFileHead(path.c_str(), bytes, sizeof table, nullptr) || bytes.size() != sizeof table)
        return false;
    UINT32 stored;
    std::memcpy(&stored, bytes.data() + kSummed, 4);
    if (stored != DataFileChecksum(bytes.data(), kSummed)) return false;
    // The table is copied only after the sum matches, so a refused file leaves it untouched.
    std::memcpy(&table, bytes.data(), sizeof table);
    // The counts bound the loops of the editor and the processing: a file from elsewhere may
    // carry a correct sum over counts no editor wrote.
    for (auto &colour : table.head)
        for (ktx::InkVolHead &h : colour) {
            h.rangeCount = std::clamp<INT32>(h.rangeCount, 0, ktx::kInkVolRanges);
            h.defectiveJetCount = std::min<UINT32>(h.defectiveJetCount, ktx::kInkVolDefectiveJets);
        }
    return true;
}

bool WriteInkJetVolFile(const std::string &path, tag_InkJetVolTbl &table) {
    table.format = kInkJetVolFormat;
    table.checksum = DataFileChecksum(&table, kSummed);
    return plat::WriteFileAtomically(path.c_str(), &table, sizeof table) != FALSE;
}

} // namespace zira
