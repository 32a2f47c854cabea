#include "platform/usb/RamDownload.h"

#include <algorithm>

namespace plat {

UsbStatus RamDownload(const RamWriter &write, const BYTE *image, size_t length) {
    if (!image || length == 0 || length > 0x10000) return UsbStatus::InvalidParam;
    const BYTE hold = 1;
    UsbStatus status = write(kCpucsAddress, &hold, 1);
    if (status != UsbStatus::Ok) return status;
    for (size_t offset = 0; offset < length; offset += kRamDownloadPiece) {
        WORD piece = static_cast<WORD>(std::min<size_t>(kRamDownloadPiece, length - offset));
        status = write(static_cast<WORD>(offset), image + offset, piece);
        if (status != UsbStatus::Ok) return status;
    }
    const BYTE run = 0;
    return write(kCpucsAddress, &run, 1);
}

} // namespace plat
