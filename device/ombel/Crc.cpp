// The host CRC-32 of image data: reflected polynomial 0xEDB88320, initial value all ones, no final
// complement. The board's image-memory checksum and the device parameter block use the same.
#include "device/ombel/DeviceApi.h"

#include <array>

namespace {

const std::array<DWORD, 256> &Table() {
    static const std::array<DWORD, 256> table = [] {
        std::array<DWORD, 256> t{};
        for (DWORD n = 0; n < 256; ++n) {
            DWORD c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

inline DWORD Step(DWORD crc, BYTE byte) {
    return (crc >> 8) ^ Table()[(crc ^ byte) & 0xFFu];
}

} // namespace

DWORD IMG_CalDataCrc(const void *data, INT length) {
    DWORD crc = 0xFFFFFFFFu;
    if (!data || length <= 0) return crc;
    const BYTE *p = static_cast<const BYTE *>(data);
    const std::array<DWORD, 256> &table = Table();
    for (INT i = 0; i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ p[i]) & 0xFFu];
    return crc;
}

DWORD IMG_CalDataIntCrc(const BYTE *data, INT length, INT step) {
    DWORD crc = 0xFFFFFFFFu;
    if (!data || length <= 0) return crc;
    // Positions in 64 bits: the last block of a length near the largest int would step past it.
    const INT64 block = (step >= 1 && step <= 6) ? (INT64{1} << (step + 6)) : 4;
    for (INT64 start = 0; start < length; start += block)
        for (INT64 i = start; i < start + 4 && i < length; ++i)
            crc = Step(crc, data[i]);
    return crc;
}
