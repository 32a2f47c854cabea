/*
 * Takes single popups out of the shared popup menu resource, so each can be shown and destroyed on
 * its own. It also builds the speed-copy popup from that resource, with the entry of the shown
 * speed greyed.
 */
#include "app/setup/CalibMenus.h"

#include "app/res/MainRes.h"
#include "platform/ui/ctrl/Menu.h"

namespace zira::calib {

HMENU PopupOfMenu142(int position) {
    HMENU all = plat::ctrl::LoadChainMenu(MAKEINTRESOURCE(IDR_POPUP_MENUS));
    if (!all) return nullptr;
    HMENU popup = ::GetSubMenu(all, position);
    // The popup outlives its menu: taken out first.
    ::RemoveMenu(all, static_cast<UINT>(position), MF_BYPOSITION);
    ::DestroyMenu(all);
    return popup;
}

HMENU SpeedCopyMenu(int shownSpeed) {
    HMENU popup = PopupOfMenu142(5);
    if (popup)
        ::EnableMenuItem(popup, static_cast<UINT>(ID_COPY_SPEED_LOW + shownSpeed),
                         MF_BYCOMMAND | MF_GRAYED);
    return popup;
}

} // namespace zira::calib
