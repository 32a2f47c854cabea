#include "sim/FirmwareImage.h"

namespace boardsim {

namespace {

void Put32(std::vector<BYTE> &out, DWORD value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(value >> shift));
}

} // namespace

std::vector<BYTE> MakeFirmwareImage(const std::vector<FirmwarePiece> &sections, DWORD entry) {
    std::vector<BYTE> out = {0x43, 0x59, 0x00, 0xB0};
    DWORD sum = 0;
    for (const FirmwarePiece &section : sections) {
        std::vector<BYTE> data = section.data;
        data.resize((data.size() + 3) / 4 * 4, 0);
        Put32(out, static_cast<DWORD>(data.size() / 4));
        Put32(out, section.address);
        for (size_t i = 0; i < data.size(); i += 4)
            sum += static_cast<DWORD>(data[i]) | static_cast<DWORD>(data[i + 1]) << 8 |
                   static_cast<DWORD>(data[i + 2]) << 16 | static_cast<DWORD>(data[i + 3]) << 24;
        out.insert(out.end(), data.begin(), data.end());
    }
    Put32(out, 0);
    Put32(out, entry);
    Put32(out, sum);
    return out;
}

} // namespace boardsim
