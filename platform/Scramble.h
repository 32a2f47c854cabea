// The program's byte scramble, used for the files it keeps in its folder that nobody should read
// or patch by hand (the language module, and the board's firmware and FPGA images): the stored
// byte at file offset i is turned back into the real byte by complementing it and then
// subtracting the low eight bits of i, modulo 256.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace plat {

// Turn stored bytes back into real ones, in place; `offset` is the file offset of data[0], so a
// file may be processed in blocks.
ZIRA_EXPORT void Unscramble(BYTE *data, size_t length, size_t offset);

// The inverse: the bytes as they are stored.
ZIRA_EXPORT void Scramble(BYTE *data, size_t length, size_t offset);

} // namespace plat
