#include "sim/Eprom.h"

#include "device/protocol/BoardProtocol.h"

#include <algorithm>
#include <cstring>

namespace boardsim {

Eprom::Eprom() {
    for (std::vector<BYTE> &chip : chips_)
        chip.assign(kChipSize, 0xFF);
}

size_t Eprom::AddressOf(WORD page, WORD index) {
    return ((page & boardproto::kEpromUpperHalf) ? boardproto::kEpromHalfSize : 0u) + index;
}

size_t Eprom::Read(size_t chip, size_t address, BYTE *out, size_t length) const {
    if (chip >= kChips || address >= kChipSize) return 0;
    length = std::min(length, kChipSize - address);
    std::memcpy(out, chips_[chip].data() + address, length);
    return length;
}

size_t Eprom::Write(size_t chip, size_t address, const BYTE *data, size_t length) {
    if (chip >= kChips || address >= kChipSize) return 0;
    length = std::min(length, kChipSize - address);
    std::memcpy(chips_[chip].data() + address, data, length);
    return length;
}

} // namespace boardsim
