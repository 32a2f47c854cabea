// The words of the application's print-mode record that the print manager reads. A null record
// means "no print mode": every word reads 0 and the name is empty.
#pragma once

#include "records/PrtModeParam.h"

#include <cstring>

namespace ktx::detail {

// Offsets of the words the print manager reads in the print-mode record.
inline constexpr size_t kModeVarnishLevelOffset = 76;  // the mode's varnish enable, 0..5
inline constexpr size_t kModeVarnishPassesOffset = 88; // varnish passes of its own, 0: none
inline constexpr size_t kModeNameOffset = 184;         // the mode's name, NUL-terminated

inline INT32 ModeWord(const tag_PRTMODE_PARAM *mode, size_t offset) {
    if (!mode || offset + 4 > sizeof(tag_PRTMODE_PARAM)) return 0;
    INT32 value;
    std::memcpy(&value, reinterpret_cast<const BYTE *>(mode) + offset, 4);
    return value;
}

// The mode's name, bounded by the record.
inline const char *ModeName(const tag_PRTMODE_PARAM *mode) {
    static thread_local char name[64];
    name[0] = 0;
    if (!mode) return name;
    const char *at = reinterpret_cast<const char *>(mode) + kModeNameOffset;
    size_t n = 0;
    while (n < sizeof name - 1 && at[n]) ++n;
    std::memcpy(name, at, n);
    name[n] = 0;
    return name;
}

} // namespace ktx::detail
