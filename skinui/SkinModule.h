// The library's place in the resource chain.
#pragma once

#include "platform/WinTypes.h"

namespace zov {

// The handle the library's pictures are registered under (the library itself).
HMODULE SkinModule();
// Whether the pictures joined the chain when the library loaded.
bool SkinResourcesRegistered();

} // namespace zov
