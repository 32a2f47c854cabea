// The configuration flags Vodrak hands to Ombel, from the print engine's configuration words.
#pragma once

#include "platform/WinTypes.h"

namespace vodrak {

// For SYS_SetHwConfig.
UINT OmbelFlags(int mainCardType, int flags, int flags2);
// For the older set-up by head type, from the axis configuration flags word.
UINT OmbelFlagsOlder(DWORD axisFlags, int flags);

} // namespace vodrak
