// Little-endian numbers in byte buffers (file formats, the board's requests and replies), read and
// written byte by byte so that neither the host's byte order nor the buffer's alignment matters.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace plat {

constexpr WORD ReadLe16(const BYTE *p) {
    return static_cast<WORD>(p[0] | p[1] << 8);
}

constexpr DWORD ReadLe32(const BYTE *p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

// Appends the value's bytes, the low byte first.
inline void PutLe16(std::vector<BYTE> &out, WORD value) {
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

inline void PutLe32(std::vector<BYTE> &out, DWORD value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(value >> shift));
}

} // namespace plat
