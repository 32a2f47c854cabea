/*
 * Scramble and Unscramble are exact inverses per byte: Scramble adds the offset's low byte and
 * then complements, and Unscramble complements and then subtracts.
 */
#include "platform/Scramble.h"

namespace plat {

void Unscramble(BYTE *data, size_t length, size_t offset) {
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<BYTE>(static_cast<BYTE>(~data[i]) - static_cast<BYTE>(offset + i));
}

void Scramble(BYTE *data, size_t length, size_t offset) {
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<BYTE>(~static_cast<BYTE>(data[i] + static_cast<BYTE>(offset + i)));
}

} // namespace plat
