// The popup menus of the calibration page and the wizard, taken from the language module's menu
// 142: the bidirectional chart menu (popup 3) and the speed-table copy menu (popup 5) with the
// entry of the shown speed greyed, as popups of their own that the caller destroys.
#pragma once

#include "platform/ui/WinUser.h"

namespace zira::calib {

// Popup `position` of menu 142, detached from it (null when the menu is missing).
ZIRA_EXPORT HMENU PopupOfMenu142(int position);
ZIRA_EXPORT HMENU SpeedCopyMenu(int shownSpeed);

} // namespace zira::calib
