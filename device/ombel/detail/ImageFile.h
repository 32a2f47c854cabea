// The two image files of the board, the USB controller's firmware and the FPGA image, are stored
// with the program's byte scramble: the stored byte at file offset i becomes the image byte by
// complementing it and subtracting the low eight bits of i (modulo 256).
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace ombel {

// Turns stored bytes that begin at file offset `offset` back into image bytes, in place.
void Unscramble(BYTE *data, size_t length, size_t offset);

// The inverse, for whoever prepares such files (tests).
void Scramble(BYTE *data, size_t length, size_t offset);

// Reads a whole file of at most `limit` bytes (a system path, resolved by the platform layer).
// False when it cannot be opened or read, or is larger than the limit.
bool ReadImageFile(const std::string &path, size_t limit, std::vector<BYTE> *bytes);

} // namespace ombel
