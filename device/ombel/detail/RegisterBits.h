// Read-modify-write of a board register: the exports that change some bits of a control word.
// Each access takes the device lock by itself, so the change is not atomic against another
// thread's write of the same register.
#pragma once

#include "platform/WinTypes.h"

namespace ombel {

// Reads the register, clears `clear`, sets `set` and writes it back; false when either access
// failed. `written` (when given) receives the value written.
bool RegModify(int reg, DWORD clear, DWORD set, DWORD *written = nullptr);

// Clears the bits and sets them again when `on`.
inline bool RegSetBits(int reg, DWORD bits, bool on) {
    return RegModify(reg, bits, on ? bits : 0);
}

} // namespace ombel
