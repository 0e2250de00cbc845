// CLog: the Log page, with the log view and the log file option.
#pragma once

#include <windows.h>

#include <string>

#include "classlib/cstring.h"
#include "classlib/property_page.h"
#include "settings/ini_file.h"

// The second page of the main window. Its rich text control 1004 is the log view (g_pLogView)
// that the activity log writes to; a double-click on a line that names a file, or "Show file" from
// its menu, opens Explorer at that file where it lies now. Below the view the option to mirror the
// log into a file, stored in section "log" of the server's settings file and in force
// (g_strLogFile) from the page's creation on, and anew at every apply.
class CLog : public CPropertyPage {
 public:
  // iconId: the tab icon, 0 for none.
  explicit CLog(UINT iconId);
  ~CLog() override;

  const MessageMap* GetMessageMap() const override;

  // The settings file the page reads and writes: g_iniApp unless a test binds another (borrowed,
  // bound before the page's window is created).
  void BindSettings(const CIniFile& serverIni) { m_pIni = &serverIni; }

  CString m_strLogFile;
  int m_bUseLogFile = 0;
  UINT m_nIconID;

 protected:
  void DoDataExchange(bool save) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  void OnWindowGone() override;

  // Asks for the log file with the common Save-As dialog, starting at path; true with the full
  // path of the chosen file in path, false when the user cancelled.
  virtual bool ChooseLogFileName(CString& path);
  // Opens Explorer at an existing file (a full path), the file selected.
  virtual void OpenExplorerAt(const std::string& path);

 private:
  void OnSettingChanged();
  void OnChooseLogFile();
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
  void OnSelectAll();
  void OnCopy();
  void OnShowFile();
  void OnViewMouse(NMHDR* hdr, LRESULT* result);
  bool OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);

  HWND LogView() const;
  // The view's character at a point of its client area; -1 when there is no view.
  LONG CharAt(POINT point) const;
  // The file that the view's line holding a character names; empty when none.
  std::string FileOfLineAt(LONG index) const;
  // g_strLogFile = the path when the option is on, otherwise empty.
  void PutLogFileInForce();

  const CIniFile* m_pIni;  // borrowed
  std::string m_strShowFile;  // the file of the line last double-clicked or right-clicked
};
