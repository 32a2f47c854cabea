// The board's EPROM chips: four chip selects of 128 KiB each, erased to 0xFF. A request names the
// chip and the 64 KiB half in its page word (bits 0..1 chip, bit 2 upper half) and the address
// inside the half in its index.
#pragma once

#include "device/protocol/BoardProtocol.h"
#include "platform/WinTypes.h"

#include <array>
#include <vector>

namespace boardsim {

class Eprom {
public:
    static constexpr size_t kChips = 4;
    static constexpr size_t kChipSize = 0x20000;

    Eprom();
    // Byte address in the chip that a request's page word and index name.
    static size_t AddressOf(WORD page, WORD index);
    static size_t ChipOf(WORD page) { return page & boardproto::kEpromChipMask; }

    // Both clip at the end of the chip; they return the bytes moved.
    size_t Read(size_t chip, size_t address, BYTE *out, size_t length) const;
    size_t Write(size_t chip, size_t address, const BYTE *data, size_t length);

private:
    std::array<std::vector<BYTE>, kChips> chips_;
};

} // namespace boardsim
