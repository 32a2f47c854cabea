// The two image files of the board, the USB controller's firmware and the FPGA image, are stored
// with the program's byte scramble (platform/Scramble.h).
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace ombel {

// Reads a whole file of at most `limit` bytes (a system path, resolved by the platform layer).
// False when it cannot be opened or read, or is larger than the limit.
bool ReadImageFile(const std::string &path, size_t limit, std::vector<BYTE> *bytes);

} // namespace ombel
