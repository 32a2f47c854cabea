// The pages of the maintenance view that other set-up parts make (the motion, voltage,
// media-head and system information pages), registered in the view's table. The program calls it
// once before the main window makes the view.
#pragma once

#include "platform/WinTypes.h"

namespace zira {

ZIRA_EXPORT void RegisterSetupMaintPages();

} // namespace zira
