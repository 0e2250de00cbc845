// CSystemTray: mouse events on the icon, the popup menu and its default command.
#include "classlib/system_tray.h"

#include <memory>
#include <type_traits>

namespace {

constexpr UINT kDefaultItemPosition = 0;

struct MenuDestroyer {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuOwner = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// The menu resource numbered like the icon, with its first popup's default item set; the popup
// lives as long as the returned owner.
MenuOwner LoadTrayMenu(HINSTANCE instance, UINT id, HMENU* popup) {
  MenuOwner menu(LoadMenuA(instance, MAKEINTRESOURCEA(id)));
  *popup = menu ? GetSubMenu(menu.get(), 0) : nullptr;
  if (!*popup) return MenuOwner();
  SetMenuDefaultItem(*popup, kDefaultItemPosition, TRUE);
  return menu;
}

}  // namespace

void CSystemTray::CustomizeMenu(HMENU) {}

LRESULT CSystemTray::OnTrayNotification(WPARAM wParam, LPARAM lParam) {
  if (wParam != static_cast<WPARAM>(m_id)) return 0;
  switch (LOWORD(lParam)) {
    case WM_RBUTTONUP:
      return ShowMenu() ? 1 : 0;
    case WM_LBUTTONDBLCLK:
      return PostDefaultCommand() ? 1 : 0;
    default:
      return 0;
  }
}

bool CSystemTray::ShowMenu() {
  HMENU popup = nullptr;
  const MenuOwner menu = LoadTrayMenu(m_instance, m_id, &popup);
  if (!menu) return false;
  CustomizeMenu(popup);
  POINT cursor = {};
  GetCursorPos(&cursor);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(m_target);
  TrackPopupMenu(popup, 0, cursor.x, cursor.y, 0, m_target, nullptr);
  // Lets the target's thread run its queue once, so the next click away closes a tray menu.
  PostMessageA(m_target, WM_NULL, 0, 0);
  return true;
}

bool CSystemTray::PostDefaultCommand() {
  HMENU popup = nullptr;
  const MenuOwner menu = LoadTrayMenu(m_instance, m_id, &popup);
  if (!menu) return false;
  const UINT command = GetMenuDefaultItem(popup, FALSE, 0);
  if (command == static_cast<UINT>(-1)) return false;
  SetForegroundWindow(m_target);
  return PostMessageA(m_target, WM_COMMAND, MAKEWPARAM(command, 0), 0) != FALSE;
}
