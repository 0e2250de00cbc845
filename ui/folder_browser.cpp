// CFolderBrowser: running SHBrowseForFolderA, its callback and the chosen item's path.
#include "ui/folder_browser.h"

namespace {

// Runs the shell's folder dialog and tracks the selected path. The object's address travels
// through lParam, so the static callback can reach the virtual handlers while DoModal blocks.
// Selection changes update m_strSelected, and TakeResult settles it from the item returned.
constexpr int kStatusTextLength = 35;

}  // namespace

CFolderBrowser::CFolderBrowser(const char* initialFolder, UINT flags, CWnd* owner)
    : m_bi(), m_strInitialFolder(initialFolder), m_szDisplayName(), m_szPath() {
  m_bi.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  m_bi.pidlRoot = nullptr;
  // m_bi points into this object, here at its name buffer and below at the object itself, so it
  // must stay in place while the dialog runs.
  m_bi.pszDisplayName = m_szDisplayName;
  m_bi.ulFlags = flags | BIF_STATUSTEXT;
  m_bi.lpfn = &CFolderBrowser::BrowseCallbackProc;
  m_bi.lParam = reinterpret_cast<LPARAM>(this);
}

CFolderBrowser::~CFolderBrowser() = default;

CString CFolderBrowser::ShortenStatusText(const char* text) {
  const CString whole(text);
  if (whole.GetLength() <= kStatusTextLength) return whole;
  // The dots come on top of the limit: 36 characters become 38.
  return whole.Left(kStatusTextLength) + "...";
}

INT_PTR CFolderBrowser::DoModal() {
  m_strSelected = m_strInitialFolder;
  m_bi.lpszTitle = m_strTitle;
  return TakeResult(SHBrowseForFolderA(&m_bi));
}

INT_PTR CFolderBrowser::TakeResult(LPITEMIDLIST item) {
  // Cancelling leaves m_strSelected at the folder last highlighted, so it counts only after IDOK.
  if (!item) return IDCANCEL;
  m_szPath[0] = '\0';
  const bool hasPath = SHGetPathFromIDListA(item, m_szPath) != FALSE;
  if (hasPath) m_strSelected = m_szPath;
  IMalloc* allocator = nullptr;
  // The caller owns the returned item, so it is freed even when it has no path.
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
    allocator->Free(item);
    allocator->Release();
  }
  return hasPath ? IDOK : IDCANCEL;
}

int CALLBACK CFolderBrowser::BrowseCallbackProc(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
  reinterpret_cast<CFolderBrowser*>(data)->OnBrowseMessage(browser, message, lParam);
  return 0;
}

int CFolderBrowser::OnBrowseMessage(HWND browser, UINT message, LPARAM lParam) {
  // Stored before dispatching, because both handlers send their messages to this window.
  m_hWndBrowse = browser;
  if (message == BFFM_INITIALIZED)
    OnInitialized();
  else if (message == BFFM_SELCHANGED)
    OnSelChanged(reinterpret_cast<LPITEMIDLIST>(lParam));
  return 0;
}

void CFolderBrowser::OnInitialized() {
  ::SendMessageA(m_hWndBrowse, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(m_strInitialFolder.GetString()));
  const CString status = ShortenStatusText(m_strInitialFolder);
  ::SendMessageA(m_hWndBrowse, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(status.GetString()));
}

void CFolderBrowser::OnSelChanged(LPITEMIDLIST item) {
  // An item without a file system path (a virtual folder) leaves the buffer empty.
  m_szPath[0] = '\0';
  SHGetPathFromIDListA(item, m_szPath);
  m_strSelected = m_szPath;
  const CString status = ShortenStatusText(m_strSelected);
  ::SendMessageA(m_hWndBrowse, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(status.GetString()));
}
