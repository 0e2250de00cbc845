// CFolderBrowser: the shell's folder browser, opened at a folder, with a status line.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include "classlib/cstring.h"
#include "classlib/wnd.h"

// One browse: construct, set the title, DoModal, then GetSelectedPath.
//   CFolderBrowser browser;
//   browser.SetTitle(title);
//   if (browser.DoModal() == 1) path = browser.GetSelectedPath();
// The status line shows the selected folder, shortened to 35 characters and "...".
class CFolderBrowser {
 public:
  // initialFolder: selected when the browser opens (nullptr or empty: none); flags: BIF_* flags
  // besides the status line; owner: nullptr for none (borrowed).
  explicit CFolderBrowser(const char* initialFolder = nullptr, UINT flags = 0, CWnd* owner = nullptr);
  virtual ~CFolderBrowser();
  CFolderBrowser(const CFolderBrowser&) = delete;
  CFolderBrowser& operator=(const CFolderBrowser&) = delete;

  // 1 when the user confirmed a folder that has a file system path, otherwise 2.
  virtual INT_PTR DoModal();
  // The title text above the tree, set before DoModal.
  void SetTitle(const char* title) { m_strTitle = title; }
  // The chosen folder after DoModal returned 1.
  CString GetSelectedPath() const { return m_strSelected; }
  // As given at construction.
  HWND GetOwner() const { return m_bi.hwndOwner; }
  const CString& GetInitialFolder() const { return m_strInitialFolder; }

  // A text of more than 35 characters becomes its first 35 and "..."; shorter ones stay.
  static CString ShortenStatusText(const char* text);

  // What the browser returned: 1 and the item's path as the selection when the item has a file
  // system path, otherwise 2 (nothing chosen, or a virtual folder). Frees the item.
  INT_PTR TakeResult(LPITEMIDLIST item);

  // The browser's messages to its callback; remembers the window, returns 0.
  virtual int OnBrowseMessage(HWND browser, UINT message, LPARAM lParam);

 protected:
  // The browser is up: select the initial folder and show it in the status line.
  virtual void OnInitialized();
  // Another item was selected: it is the selection so far, shown in the status line.
  virtual void OnSelChanged(LPITEMIDLIST item);

  BROWSEINFOA m_bi;
  CString m_strInitialFolder;
  CString m_strSelected;
  CString m_strTitle;
  char m_szDisplayName[MAX_PATH];
  char m_szPath[MAX_PATH];
  HWND m_hWndBrowse = nullptr;  // the browser's window while it runs; borrowed

 private:
  static int CALLBACK BrowseCallbackProc(HWND browser, UINT message, LPARAM lParam, LPARAM data);
};
