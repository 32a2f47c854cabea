// The login mark the application sends with its reports to the local web service: "%d-%d" of two
// identity words of the device, both taken from the device parameter block the print manager
// reads from the board at start-up: the date the block was stored, and its CRC limited to its
// low 20 bits.
#pragma once

#include "engine/print/EpromData.h"
#include "platform/String.h"

namespace zira {

inline constexpr UINT32 kLoginMarkSecondMask = 0xFFFFF;

inline CString BuildLoginMark(const tag_EPROM_DATA &block) {
    CString mark;
    mark.Format("%d-%d", static_cast<int>(block.date),
                static_cast<int>(block.crc & kLoginMarkSecondMask));
    return mark;
}

} // namespace zira
