/*
 * Computes the byte sum and a table-driven CRC-32; the 256-entry table is built at compile time,
 * each entry the result of eight shift steps on its index.
 */
#include "formats/Checksum.h"

#include <array>

namespace editcommon {

namespace {

constexpr std::array<UINT32, 256> MakeCrcTable() {
    std::array<UINT32, 256> table{};
    for (UINT32 n = 0; n < 256; ++n) {
        UINT32 c = n;
        // One step per bit: the low bit decides whether the polynomial is xored in after the
        // shift.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<UINT32, 256> kCrcTable = MakeCrcTable();

} // namespace

UINT32 ByteSum(const void *data, size_t size, UINT32 start) {
    const BYTE *p = static_cast<const BYTE *>(data);
    UINT32 sum = start;
    for (size_t i = 0; i < size; ++i)
        sum += p[i];
    return sum;
}

UINT32 Crc32(const void *data, size_t size, UINT32 start) {
    const BYTE *p = static_cast<const BYTE *>(data);
    UINT32 crc = start;
    for (size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

} // namespace editcommon
