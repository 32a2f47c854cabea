// The waveform editor's settings in its profile (section "RICOH"): the edit password a new
// configuration carries, and the master number that opens every file. They are settings rather
// than constants so that a site can change them; the defaults are those the editor always had.
#pragma once

#include "platform/WinTypes.h"

namespace wavetool {

inline constexpr INT32 kDefaultEditPassword = 47206;
inline constexpr UINT32 kDefaultMasterNumber = 462538857;

// Read from the profile of the running application.
INT32 DefaultEditPassword();
UINT32 MasterNumber();

} // namespace wavetool
