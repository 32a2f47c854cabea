/*
 * Reads and writes the print parameters' words by byte offset, as integers or floats, for the
 * print options page's field tables. It also rebuilds the option word on Apply from the page's
 * check boxes and frame-mark choice.
 */
#include "app/workspace/PrintOptFields.h"

#include "app/core/RecordField.h"

#include <cstring>

namespace zira::printopt {

INT32 Word(const tag_PRINT_PARAM &p, size_t offset) {
    return RecordWord<INT32>(p, offset);
}

void SetWord(tag_PRINT_PARAM &p, size_t offset, INT32 value) {
    SetRecordWord(p, offset, value);
}

float Float(const tag_PRINT_PARAM &p, size_t offset) {
    return RecordWord<float>(p, offset);
}

void SetFloat(tag_PRINT_PARAM &p, size_t offset, float value) {
    SetRecordWord(p, offset, value);
}

UINT32 RebuildOptionWord(UINT32 before, UINT32 fromChecks, int frameMarkIndex) {
    // The checks are masked to the owned bits with the kind bits cleared. For example, before
    // 0x400 (bit 10 kept), checks 0x1 and index 1 give 0x400 | 0x40 | 0x1 = 0x441; a negative
    // index, as from an empty selection, leaves the kind bits clear.
    UINT32 owned = fromChecks & kOwnedOptionBits & ~(3u << kFrameMarkShift);
    // Index 3 is "no frame marks": the kind bits stay clear.
    if (frameMarkIndex >= 0 && frameMarkIndex <= 2)
        owned |= static_cast<UINT32>(frameMarkIndex) << kFrameMarkShift;
    return (before & kKeptOptionBits) | owned;
}

} // namespace zira::printopt
