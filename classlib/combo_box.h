// CComboBox: a combo box control, borrowed, and the calls on it.
#pragma once

#include <windows.h>

#include "classlib/wnd.h"

// Holds no state of its own; bind it to a dialog's control with DDX_Control.
//   m_comboCom.AddString("COM3");
//   int found = m_comboCom.FindStringExact(-1, "com3");   // CB_ERR: none; case does not count
//   m_comboCom.SetCurSel(found == CB_ERR ? 0 : found);
class CComboBox : public CWnd {
 public:
  CComboBox() = default;
  explicit CComboBox(HWND hwnd) : CWnd(hwnd) {}

  // The new entry's index, CB_ERR or CB_ERRSPACE on failure.
  int AddString(const char* text) const {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) const { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  // The entry after start (-1: from the top) whose whole text equals text without regard to case.
  int FindStringExact(int start, const char* text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  void ResetContent() const { SendMessage(CB_RESETCONTENT); }
};
