// The image memory banks the print engine writes its passes into.
#pragma once

#include "platform/WinTypes.h"

namespace vodrak {

// Bank 0, 1 or 2 starts at bank x size (512 MiB on main card type 9, else 256 MiB); any other bank
// number gives (size - 16 MiB) AND 0x0FFFF000, which is 0x0F000000 for both sizes.
DWORD BankAddress(int bank, int mainCardType);

} // namespace vodrak
