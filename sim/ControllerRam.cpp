#include "sim/ControllerRam.h"

#include <cstring>

namespace boardsim {

ControllerRam::ControllerRam() {
    regions_.push_back({0x00000000, 0x4000, {}, {}});
    regions_.push_back({0x40000000, 0x80000, {}, {}});
}

ControllerRam::Region *ControllerRam::Find(DWORD address, size_t length) {
    return const_cast<Region *>(static_cast<const ControllerRam *>(this)->Find(address, length));
}

const ControllerRam::Region *ControllerRam::Find(DWORD address, size_t length) const {
    for (const Region &r : regions_)
        if (address >= r.base && address - r.base < r.size && length <= r.size - (address - r.base))
            return &r;
    return nullptr;
}

bool ControllerRam::Write(DWORD address, const BYTE *data, size_t length) {
    if (address % 4 != 0 || length % 4 != 0 || length == 0) return false;
    Region *r = Find(address, length);
    if (!r) return false;
    if (r->bytes.empty()) {
        r->bytes.assign(r->size, 0);
        r->loaded.assign(r->size / 4, false);
    }
    const size_t offset = address - r->base;
    std::memcpy(r->bytes.data() + offset, data, length);
    for (size_t word = offset / 4; word < (offset + length) / 4; ++word)
        r->loaded[word] = true;
    return true;
}

bool ControllerRam::Loaded(DWORD address) const {
    const Region *r = Find(address, 1);
    return r && !r->loaded.empty() && r->loaded[(address - r->base) / 4];
}

std::vector<BYTE> ControllerRam::Read(DWORD address, size_t length) const {
    std::vector<BYTE> out(length, 0);
    for (size_t i = 0; i < length; ++i) {
        const DWORD at = static_cast<DWORD>(address + i);
        const Region *r = Find(at, 1);
        if (r && !r->bytes.empty()) out[i] = r->bytes[at - r->base];
    }
    return out;
}

} // namespace boardsim
