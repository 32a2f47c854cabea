#include "platform/usb/RamDownload.h"

#include "platform/ByteOrder.h"

#include <algorithm>

namespace plat {

namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kSectionHeaderSize = 8;

} // namespace

FirmwareImageError ParseFirmwareImage(const BYTE *image, size_t length, FirmwareLayout *layout) {
    if (!image || length < kHeaderSize || image[0] != 0x43 || image[1] != 0x59)
        return FirmwareImageError::Header;
    if ((image[2] & 1) != 0 || image[3] != kFirmwareImageType)
        return FirmwareImageError::NotRunnable;
    FirmwareLayout found;
    DWORD sum = 0;
    size_t at = kHeaderSize;
    for (;;) {
        if (length - at < kSectionHeaderSize) return FirmwareImageError::Truncated;
        const DWORD words = ReadLe32(image + at);
        const DWORD address = ReadLe32(image + at + 4);
        at += kSectionHeaderSize;
        if (words == 0) {
            found.entry = address;
            break;
        }
        // 64-bit arithmetic: a length of up to 2^32 - 1 words must not wrap on the way.
        const unsigned long long bytes = 4ull * words;
        if (bytes > length - at) return FirmwareImageError::Truncated;
        if (address % 4 != 0 || address + bytes > 0x100000000ull)
            return FirmwareImageError::Address;
        for (size_t i = 0; i < bytes; i += 4)
            sum += ReadLe32(image + at + i);
        found.sections.push_back({address, at, static_cast<size_t>(bytes)});
        at += static_cast<size_t>(bytes);
    }
    if (length - at < 4) return FirmwareImageError::Truncated;
    if (found.sections.empty()) return FirmwareImageError::Empty;
    if (ReadLe32(image + at) != sum) return FirmwareImageError::Checksum;
    if (layout) *layout = std::move(found);
    return FirmwareImageError::None;
}

UsbStatus RamDownload(const RamWriter &write, const BYTE *image, size_t length) {
    FirmwareLayout layout;
    if (ParseFirmwareImage(image, length, &layout) != FirmwareImageError::None)
        return UsbStatus::InvalidParam;
    for (const FirmwareSection &section : layout.sections) {
        for (size_t done = 0; done < section.length; done += kRamDownloadPiece) {
            const WORD piece =
                static_cast<WORD>(std::min<size_t>(kRamDownloadPiece, section.length - done));
            const UsbStatus status = write(static_cast<DWORD>(section.address + done),
                                           image + section.offset + done, piece);
            if (status != UsbStatus::Ok) return status;
        }
    }
    return write(layout.entry, nullptr, 0);
}

} // namespace plat
