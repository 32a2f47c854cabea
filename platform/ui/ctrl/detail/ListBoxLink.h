// What the combo box knows of its drop-down list, a "ComboLBox" list box: its class, how the
// list finds its combo box, and the private notification of a chosen item.
#pragma once

#include "platform/ui/WinUser.h"

namespace plat::ctrl::detail {

constexpr char kComboListClass[] = "ComboLBox";
// Sent by a dropped list to its combo box (WM_COMMAND code) when an item was clicked.
constexpr UINT kListChosen = 0x0102;

bool IsComboList(HWND hwnd);
void RegisterListBoxClasses();

} // namespace plat::ctrl::detail
