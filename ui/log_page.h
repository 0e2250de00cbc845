// CLog: the Log page, with the log view and the log file option.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"
#include "classlib/property_page.h"
#include "settings/ini_file.h"

// The second page of the main window. Its rich text control 1004 is the log view (g_pLogView)
// that the activity log writes to; below it the option to mirror the log into a file, stored in
// section "log" of the server's settings file and in force (g_strLogFile) from the page's creation
// on, and anew at every apply.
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

 private:
  void OnSettingChanged();
  void OnChooseLogFile();
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
  void OnSelectAll();
  void OnCopy();
  bool OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);

  HWND LogView() const;
  // g_strLogFile = the path when the option is on, otherwise empty.
  void PutLogFileInForce();

  const CIniFile* m_pIni;  // borrowed
};
