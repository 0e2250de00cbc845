// Looks at popup menus as a user sees them.
#include "support/menu_probe.h"

namespace testing_support {

// Finds a popup menu that is visible on screen and turns a menu's items into plain records that
// tests can compare.
HWND ShownMenu() {
  HWND menu = FindWindowA("#32768", nullptr);
  return menu && IsWindowVisible(menu) ? menu : nullptr;
}

std::vector<MenuItemState> MenuItems(HMENU menu) {
  std::vector<MenuItemState> items;
  // This is -1 for an invalid menu, so the loop is skipped and the result is empty.
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) || (info.fType & MFT_SEPARATOR)) continue;
    items.push_back({info.wID, (info.fState & MFS_GRAYED) != 0, (info.fState & MFS_DEFAULT) != 0});
  }
  return items;
}

}  // namespace testing_support
