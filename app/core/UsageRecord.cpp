/*
 * Loads and saves the usage block with a 4-byte checksum after it, and readies a loaded or fresh
 * block for the session. A read tries the record file and then its ".bak" twin, and it fills the
 * caller's block only after the checksum matches. A write builds one image and writes it to both
 * files.
 */
#include "app/core/UsageRecord.h"

#include "app/core/ConfigChecksums.h"
#include "app/core/FileBytes.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <vector>

namespace zira {

namespace {

bool ReadOne(const std::string &path, BYTE *block) {
    std::vector<BYTE> bytes;
    // Reads at most kUsageFileSize bytes, so a longer file is judged only by its head.
    return ReadFileHead(path.c_str(), bytes, kUsageFileSize, nullptr) &&
           ReadUsageImage(bytes.data(), bytes.size(), block);
}

void PutDate(BYTE *block, size_t at, const SYSTEMTIME &day) {
    const WORD year = day.wYear;
    // The year goes in as two bytes in the host's byte order, followed by a month byte and a day
    // byte.
    std::memcpy(block + at, &year, 2);
    block[at + 2] = static_cast<BYTE>(day.wMonth);
    block[at + 3] = static_cast<BYTE>(day.wDay);
}

void Clear(BYTE *block, size_t at, size_t bytes = usage::kCounterBytes) {
    std::memset(block + at, 0, bytes);
}

} // namespace

bool ReadUsageImage(const BYTE *data, size_t size, BYTE *block) {
    if (size < kUsageFileSize) return false;
    UINT32 stored;
    // The stored checksum sits right after the block, at offset 2440.
    std::memcpy(&stored, data + kUsageBlockSize, 4);
    if (stored != UsageRecordChecksum(data, kUsageBlockSize)) return false;
    std::memcpy(block, data, kUsageBlockSize);
    return true;
}

bool ReadUsageRecord(const std::string &path, BYTE *block) {
    // The twin is read only when the main file fails its size or checksum test.
    return ReadOne(path, block) || ReadOne(path + ".bak", block);
}

void PrepareUsageBlock(BYTE *block, bool valid, const SYSTEMTIME &today, const BYTE *headColours,
                       int headCount) {
    using namespace usage;
    if (valid) {
        Clear(block, kSessionCounters);
        // Only the month and day bytes are compared with today. Last use on 3 March and today 3
        // April clears the month counters, but the day counters stay because both days are 3.
        if (block[kLastUseDate + 2] != today.wMonth) Clear(block, kMonthCounters);
        if (block[kLastUseDate + 3] != today.wDay) Clear(block, kDayCounters);
        // Must follow both comparisons, which read the old date.
        PutDate(block, kLastUseDate, today);
    } else {
        std::memset(block, 0, kUsageBlockSize);
        PutDate(block, kFirstUseDate, today);
        PutDate(block, kLastUseDate, today);
    }
    UINT32 mask = 0;
    // At most 16 heads are counted. Colours {2, 5, 20} set bits 2, 5 and 0, giving mask 0x25.
    for (int i = 0; i < headCount && i < 16; ++i) {
        const BYTE c = headColours[i];
        mask |= 1u << (c >= 16 ? 0 : c);
    }
    std::memcpy(block + kColourMask, &mask, 4);
    // Cleared for both a valid and a fresh block.
    Clear(block, kSessionExtra, 12);
}

bool WriteUsageRecord(const std::string &path, const BYTE *block) {
    BYTE image[kUsageFileSize];
    std::memcpy(image, block, kUsageBlockSize);
    const UINT32 sum = UsageRecordChecksum(block, kUsageBlockSize);
    std::memcpy(image + kUsageBlockSize, &sum, 4);
    const bool main = plat::WriteFileAtomically(path.c_str(), image, sizeof image);
    // The twin is written even when the main file fails; the result reports both.
    const bool twin = plat::WriteFileAtomically((path + ".bak").c_str(), image, sizeof image);
    return main && twin;
}

} // namespace zira
