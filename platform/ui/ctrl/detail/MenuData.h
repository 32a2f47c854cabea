// What a menu handle stands for: its items; shared by the menu functions and the pop-up loop.
#pragma once

#include "platform/ui/ctrl/Menu.h"
#include "platform/ui/ctrl/detail/Control.h"

#include <string>
#include <vector>

namespace plat::ctrl::detail {

struct MenuItem {
    UINT flags = 0; // MF_ state and kind bits, without MF_POPUP
    UINT id = 0;
    HMENU submenu = nullptr;
    std::string text;
    ULONG_PTR data = 0;
};

struct MenuData {
    bool popup = false;
    std::vector<MenuItem> items;
};

MenuData *Menu(HMENU menu); // null for a handle that is not a live menu
MenuItem *Find(HMENU menu, UINT item, UINT flags, HMENU *owner, int *position);
HMENU FromTemplate(const BYTE *data, size_t size);

} // namespace plat::ctrl::detail
