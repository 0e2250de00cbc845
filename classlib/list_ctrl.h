// CListCtrl: a list view control ("SysListView32"), borrowed, and the calls on it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "classlib/cstring.h"
#include "classlib/wnd.h"

// Holds no state of its own; bind it to a dialog's control with DDX_Control.
//   m_list.InsertColumn(0, "COM", LVCFMT_RIGHT, 60);
//   int row = m_list.InsertItem(m_list.GetItemCount(), "COM3");
//   m_list.SetItemText(row, 1, "C:\\in");
//   int selected = m_list.GetNextItem(-1, LVNI_SELECTED);   // -1: none
class CListCtrl : public CWnd {
 public:
  CListCtrl() = default;
  explicit CListCtrl(HWND hwnd) : CWnd(hwnd) {}

  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  DWORD SetExtendedStyle(DWORD style) const {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
  }

  // The new column's index, -1 on failure.
  int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1) const;
  // Left to right, the columns as they are shown: order holds count column indices.
  BOOL SetColumnOrderArray(int count, const int* order) const {
    return SendMessage(LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)) ? TRUE
                                                                                                               : FALSE;
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // The new row's index (a sorted list puts it in its sorted place), -1 on failure.
  int InsertItem(int item, const char* text) const;
  BOOL SetItemText(int item, int subItem, const char* text) const;
  CString GetItemText(int item, int subItem) const;
  // Copies at most room - 1 characters; returns the length copied.
  int GetItemText(int item, int subItem, char* buffer, int room) const;
  BOOL DeleteItem(int item) const { return SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item)) ? TRUE : FALSE; }
  BOOL DeleteAllItems() const { return SendMessage(LVM_DELETEALLITEMS) ? TRUE : FALSE; }
  // The next row after start (-1: from the top) with the LVNI_* state; -1 when there is none.
  int GetNextItem(int start, UINT flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
  }
  BOOL SetItemState(int item, UINT state, UINT mask) const;
  // The row's own value, which custom drawing finds in the row's notification.
  BOOL SetItemData(int item, LPARAM data) const;
  LPARAM GetItemData(int item) const;
  BOOL RedrawItems(int first, int last) const {
    return SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last)) ? TRUE : FALSE;
  }
  UINT GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
  }
};
