// CFileDialog: the description handed to GetSaveFileNameA or GetOpenFileNameA.
#include "classlib/file_dialog.h"

#include <cstring>

#include "classlib/late_bound.h"
#include "classlib/message_box.h"

namespace {

// Not imported: the dialogs' DLL brings the printing system with it (under Wine 26 Unix libraries
// more), and under Wine every process this one starts, each sender among them, begins as a copy
// of this one, paying for what is mapped. The dialogs load it when first opened.
using FileDialogFn = BOOL(WINAPI*)(LPOPENFILENAMEA);
const CLateBound<FileDialogFn> g_getOpenFileName("comdlg32.dll", "GetOpenFileNameA");
const CLateBound<FileDialogFn> g_getSaveFileName("comdlg32.dll", "GetSaveFileNameA");

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_ofn(), m_open(openFileDialog), m_filter(FilterForSystem(filter)), m_fileName() {
  if (defaultExt) m_defaultExt = defaultExt[0] == '.' ? defaultExt + 1 : defaultExt;
  if (fileName) {
    std::strncpy(m_fileName, fileName, MAX_PATH - 1);
    m_fileName[MAX_PATH - 1] = '\0';
  }
  // The first version of the structure: every system with these dialogs accepts it.
  m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_ofn.Flags = flags | OFN_EXPLORER;
  m_ofn.nFilterIndex = 1;
}

std::string CFileDialog::FilterForSystem(const char* filter) {
  if (!filter || !*filter) return std::string();
  std::string result(filter);
  for (char& ch : result)
    if (ch == '|') ch = '\0';
  // Two terminators at the end, however the text ended.
  while (result.size() < 2 || result[result.size() - 1] != '\0' || result[result.size() - 2] != '\0') result += '\0';
  return result;
}

INT_PTR CFileDialog::DoModal() {
  if (!m_ofn.hwndOwner) m_ofn.hwndOwner = AfxGetOwnerWindow();
  m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
  m_ofn.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
  m_ofn.lpstrFile = m_fileName;
  m_ofn.nMaxFile = MAX_PATH;
  const FileDialogFn show = (m_open ? g_getOpenFileName : g_getSaveFileName).Get();
  return show && show(&m_ofn) ? IDOK : IDCANCEL;
}
