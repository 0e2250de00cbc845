// Looks at popup menus as a user sees them.
#pragma once

#include <windows.h>

#include <vector>

namespace testing_support {

// The popup menu being shown (window class "#32768"), nullptr when none.
HWND ShownMenu();

// One item of a menu: its command, greyed, default (bold).
struct MenuItemState {
  UINT id;
  bool grayed;
  bool isDefault;
  bool operator==(const MenuItemState& other) const {
    return id == other.id && grayed == other.grayed && isDefault == other.isDefault;
  }
};
// The items of a menu in order, separators left out.
std::vector<MenuItemState> MenuItems(HMENU menu);

}  // namespace testing_support
