// Firmware download into the RAM of a USB controller that runs its boot loader (the family whose
// boot loader has product id 0x00F3 or 0x0053 and a 32-bit address space).
//
// The firmware comes as a sectioned image file, all numbers little-endian:
//
//   offset 0   2 signature bytes 0x43 0x59
//   offset 2   control byte; bit 0 set marks a data image that is not to be run
//   offset 3   image type; 0xB0 is a firmware image with a checksum
//   offset 4   sections: length in 32-bit words (DWORD), load address (DWORD), the data words
//              a section of length 0 ends the list; its address is the program entry
//   then       checksum (DWORD): the sum, modulo 2^32, of every data word of the sections
//
// The boot loader takes vendor request 0xA0 (out): wValue and wIndex carry the low and high 16
// bits of the RAM address, the data stage the bytes to write there, at most 4 KiB per request.
// A request of length 0 to the program entry starts the firmware; the controller then leaves the
// bus and comes back with the firmware's identity.
#pragma once

#include "platform/usb/Usb.h"

#include <functional>
#include <vector>

namespace plat {

constexpr BYTE kRamWriteRequest = 0xA0;
constexpr WORD kRamDownloadPiece = 4096;
constexpr BYTE kFirmwareImageType = 0xB0;

// Why an image is refused; nothing is sent for a refused image.
enum class FirmwareImageError {
    None = 0,
    Header,      // shorter than its header, or not the signature
    NotRunnable, // a data image (control bit 0) or an image type other than 0xB0
    Truncated,   // a section, the end section or the checksum runs past the end of the file
    Address,     // a section address not on a 32-bit boundary, or a section past 4 GiB
    Empty,       // no section with data before the end section
    Checksum,    // the checksum does not match the data words
};

struct FirmwareSection {
    DWORD address; // load address
    size_t offset; // of the section's data in the image
    size_t length; // in bytes, a multiple of 4
};

struct FirmwareLayout {
    std::vector<FirmwareSection> sections;
    DWORD entry = 0;
};

// Checks an image and finds its sections; `layout` (may be null) gets them when it is good.
FirmwareImageError ParseFirmwareImage(const BYTE *image, size_t length, FirmwareLayout *layout);

// Writes `length` bytes at RAM address `address` with one request 0xA0 (length 0: the jump).
using RamWriter = std::function<UsbStatus(DWORD address, const BYTE *data, WORD length)>;

// Checks `image`, loads its sections in pieces of at most 4 KiB and jumps to its program entry.
// A bad image gives InvalidParam before any request; otherwise the first failed request ends the
// download (the firmware is not started) and its status is returned.
UsbStatus RamDownload(const RamWriter &write, const BYTE *image, size_t length);

} // namespace plat
