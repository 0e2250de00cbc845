// CListCtrl: columns, rows and cell texts of a list view.
#include "classlib/list_ctrl.h"

#include <cstring>
#include <vector>

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width) const {
  LVCOLUMNA col = {};
  col.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
  col.fmt = format;
  col.pszText = const_cast<char*>(heading);
  col.iSubItem = column;
  if (width >= 0) {
    col.mask |= LVCF_WIDTH;
    col.cx = width;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int item, const char* text) const {
  LVITEMA row = {};
  row.mask = LVIF_TEXT;
  row.iItem = item;
  row.pszText = const_cast<char*>(text);
  return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) const {
  LVITEMA cell = {};
  cell.iSubItem = subItem;
  cell.pszText = const_cast<char*>(text);
  return SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)) ? TRUE : FALSE;
}

int CListCtrl::GetItemText(int item, int subItem, char* buffer, int room) const {
  if (!buffer || room <= 0) return 0;
  buffer[0] = '\0';
  LVITEMA cell = {};
  cell.iSubItem = subItem;
  cell.pszText = buffer;
  cell.cchTextMax = room;
  SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
  // Some list views fill a cut text to the last byte without a terminator, and report the
  // whole text's length: the buffer decides.
  buffer[room - 1] = '\0';
  return static_cast<int>(std::strlen(buffer));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  // The control tells no length: grow the buffer until the text fits with room to spare.
  for (int room = 256;; room *= 2) {
    std::vector<char> buffer(static_cast<size_t>(room));
    const int length = GetItemText(item, subItem, buffer.data(), room);
    if (length < room - 1 || room >= (1 << 24)) return CString(buffer.data(), length);
  }
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) const {
  LVITEMA row = {};
  row.state = state;
  row.stateMask = mask;
  return SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row)) ? TRUE : FALSE;
}

BOOL CListCtrl::SetItemData(int item, LPARAM data) const {
  LVITEMA row = {};
  row.mask = LVIF_PARAM;
  row.iItem = item;
  row.lParam = data;
  return SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&row)) ? TRUE : FALSE;
}

LPARAM CListCtrl::GetItemData(int item) const {
  LVITEMA row = {};
  row.mask = LVIF_PARAM;
  row.iItem = item;
  return SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&row)) ? row.lParam : 0;
}
