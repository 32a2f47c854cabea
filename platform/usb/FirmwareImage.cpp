#include "platform/usb/FirmwareImage.h"

#include "platform/ByteOrder.h"

namespace plat {

std::vector<BYTE> MakeFirmwareImage(const std::vector<FirmwarePiece> &sections, DWORD entry) {
    std::vector<BYTE> out = {0x43, 0x59, 0x00, 0xB0};
    DWORD sum = 0;
    for (const FirmwarePiece &section : sections) {
        std::vector<BYTE> data = section.data;
        data.resize((data.size() + 3) / 4 * 4, 0);
        PutLe32(out, static_cast<DWORD>(data.size() / 4));
        PutLe32(out, section.address);
        for (size_t i = 0; i < data.size(); i += 4)
            sum += ReadLe32(&data[i]);
        out.insert(out.end(), data.begin(), data.end());
    }
    PutLe32(out, 0);
    PutLe32(out, entry);
    PutLe32(out, sum);
    return out;
}

} // namespace plat
