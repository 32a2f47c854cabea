// The waveform table file of driver type 9 and the hex image of model 19.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace ombel {

// The binary table file: sixteen colour records of 71 int32 at offset 4, a byte-sum checksum at
// the end. A file whose bytes sum to 0 carries kBinaryZeroSumMarker instead.
constexpr size_t kBinaryTableFileSize = 4568;
constexpr size_t kBinaryRecordsAt = 4;
constexpr size_t kBinaryRecordSize = 284;
constexpr size_t kBinaryChecksumAt = 4564;
constexpr INT32 kBinaryZeroSumMarker = 0x5A5A0909;
constexpr int kBinaryPulseCount = 0; // int32 indices of a record
constexpr int kBinaryGrayWord = 1;
constexpr int kBinaryTablesAt = 3; // table t, step s at 3 + 16 t + s

struct BinaryTables {
    std::vector<BYTE> bytes;
    INT32 Word(int colour, int index) const;
};

bool ReadBinaryTables(const std::string &path, BinaryTables *tables);
bool BinaryTablesChecked(const BinaryTables &tables);

// The hex image: a text of more than 4096 and fewer than 20000 bytes gives a 2048-byte image.
constexpr size_t kHexTextMin = 4096;
constexpr size_t kHexTextMax = 20000;
constexpr int kHexImageSize = 2048;
bool BuildHexImage(const std::string &text, std::vector<BYTE> *image);

} // namespace ombel
