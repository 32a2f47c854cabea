/*
 * Clears the `clear` bits of a board register and sets the `set` bits in one read-modify-write,
 * optionally reporting the value written.
 */
#include "device/ombel/detail/RegisterBits.h"
#include "device/ombel/detail/Module.h"

namespace ombel {

bool RegModify(int reg, DWORD clear, DWORD set, DWORD *written) {
    DWORD value = 0;
    if (!RegRead(reg, &value)) return false;
    value = (value & ~clear) | set;
    if (written) *written = value;
    return RegWrite(reg, value);
}

} // namespace ombel
