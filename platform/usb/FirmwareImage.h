// Writes the firmware image files that RamDownload reads, for the placeholder images of the
// program folder and for tests: a 4-byte header (signature 0x43 0x59, control byte 0, type 0xB0),
// the sections as {length in 32-bit words, load address, data}, an end section of length 0 whose
// address is the program entry, and the 32-bit sum of all data words.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace plat {

struct FirmwarePiece {
    DWORD address;          // load address, a multiple of 4
    std::vector<BYTE> data; // padded with zero bytes to whole 32-bit words
};

ZIRA_EXPORT std::vector<BYTE> MakeFirmwareImage(const std::vector<FirmwarePiece> &sections,
                                                DWORD entry);

} // namespace plat
