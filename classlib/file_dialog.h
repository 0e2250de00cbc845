// CFileDialog: the system's Open and Save-As dialogs.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "classlib/cstring.h"
#include "classlib/wnd.h"

//   CFileDialog dlg(FALSE, ".log", m_strLogFile, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
//                   "Log files (*.log)|*.log|All Files (*.*)|*.*||", this);
//   if (dlg.DoModal() == IDOK) m_strLogFile = dlg.GetPathName();
// The filter is pairs of description and pattern separated by "|", ending in "||"; the first
// pair is selected. defaultExt may be given with or without its dot.
class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr, CWnd* parent = nullptr);
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK when the user chose a file, IDCANCEL otherwise (also when the dialog failed).
  INT_PTR DoModal();
  // The full path of the chosen file.
  CString GetPathName() const { return CString(m_fileName); }

  // The system's description; flags and the like may be changed before DoModal.
  OPENFILENAMEA m_ofn;

  // The system's form of a "|"-separated filter: each "|" a terminator, ending in two.
  static std::string FilterForSystem(const char* filter);

 private:
  BOOL m_open;
  std::string m_filter;
  std::string m_defaultExt;
  char m_fileName[MAX_PATH];
};
