// CMenu: loading, handing over and destroying a menu.
#include "classlib/menu.h"

#include "classlib/win_app.h"

// A menu handle has one owner at a time: loading, creating or attaching destroys the menu held
// before, while Detach hands the handle over undestroyed, so a move leaves its source empty.
CMenu& CMenu::operator=(CMenu&& other) noexcept {
  if (this != &other) Attach(other.Detach());
  return *this;
}

BOOL CMenu::LoadMenu(UINT id) {
  DestroyMenu();
  m_hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
  return m_hMenu != nullptr;
}

BOOL CMenu::CreatePopupMenu() {
  DestroyMenu();
  m_hMenu = ::CreatePopupMenu();
  return m_hMenu != nullptr;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  const BOOL destroyed = ::DestroyMenu(m_hMenu);
  // Cleared whatever the call returned, so the destructor finds nothing left.
  m_hMenu = nullptr;
  return destroyed;
}

void CMenu::Attach(HMENU menu) {
  DestroyMenu();
  m_hMenu = menu;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}
