// CMenu: owner of a menu (HMENU) loaded from the resources; CMenuRef: a menu borrowed from it.
#pragma once

#include <windows.h>

// The calls on a menu handle; never destroys it.
class CMenuRef {
 public:
  CMenuRef() = default;
  explicit CMenuRef(HMENU menu) : m_hMenu(menu) {}

  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }  // NOLINT: reads as its handle

  // The popup at a position; an empty reference when there is none.
  CMenuRef GetSubMenu(int position) const { return CMenuRef(::GetSubMenu(m_hMenu, position)); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  // The command of the item at a position; 0 for a separator, -1 for a popup or none.
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  // flags: MF_BYCOMMAND or MF_BYPOSITION with MF_ENABLED, MF_GRAYED or MF_DISABLED; the previous state, -1 when no such item.
  UINT EnableMenuItem(UINT item, UINT flags) const { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, flags)); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE) const { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }
  UINT GetDefaultItem(UINT flags, BOOL byPosition = FALSE) const { return ::GetMenuDefaultItem(m_hMenu, byPosition, flags); }
  // Shows the popup at a screen point; the chosen command goes to owner as WM_COMMAND (or is
  // returned with TPM_RETURNCMD).
  BOOL TrackPopupMenu(UINT flags, int x, int y, HWND owner) const {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner, nullptr);
  }

 protected:
  HMENU m_hMenu = nullptr;
};

//   CMenu menu;
//   if (menu.LoadMenu(IDR_CONTEXT_MENU)) {
//     CMenuRef popup = menu.GetSubMenu(0);
//     popup.EnableMenuItem(ID_EDIT_COPY, MF_BYCOMMAND | MF_GRAYED);
//     popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, m_hWnd);
//   }                                              // destroyed here
class CMenu : public CMenuRef {
 public:
  CMenu() = default;
  ~CMenu() { DestroyMenu(); }
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  CMenu(CMenu&& other) noexcept : CMenuRef(other.Detach()) {}
  CMenu& operator=(CMenu&& other) noexcept;

  BOOL LoadMenu(UINT id);
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  void Attach(HMENU menu);
  HMENU Detach();
};
