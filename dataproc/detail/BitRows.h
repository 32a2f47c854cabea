// Bits of 1-bit rows, the most significant bit of a byte first, and the deleter of the grey
// module's buffers.
#pragma once

#include "editors/common/QzTempBinding.h"
#include "platform/WinTypes.h"

namespace tarnix {

inline bool BitAt(const BYTE *row, INT64 bit) {
    return (row[bit / 8] >> (7 - bit % 8)) & 1;
}

inline void SetBit(BYTE *row, INT64 bit) {
    row[bit / 8] |= BYTE(0x80u >> (bit % 8));
}

inline void ClearBit(BYTE *row, INT64 bit) {
    row[bit / 8] &= BYTE(~(0x80u >> (bit % 8)));
}

struct FreeTone {
    void operator()(BYTE *p) const { editcommon::QzTempFree(p); }
};

} // namespace tarnix
