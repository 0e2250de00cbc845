// CTest: the Setup page, with the job table, the encoding and balloon options and the run buttons.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"
#include "classlib/list_ctrl.h"
#include "classlib/property_page.h"
#include "settings/ini_file.h"

class CPortDlg;

// The first page of the main window. Its list view 1000 is the job table (g_pPortList), one row
// per port with a job: column 0 the label "COM<n>", column 1 the paths text. Rows are loaded for
// the ports present when the page is created and stored at every apply. Column 2, "Status", shown
// between the two, is the program's own: each port's state from run control's status board, never
// read as part of the job table nor stored. Start, Stop and Restart are left to the main window:
// the page passes them on and keeps Start and Stop, and the Status column, in step with run
// control (g_pRunCommands) once a second.
class CTest : public CPropertyPage {
 public:
  // iconId: the tab icon, 0 for none.
  explicit CTest(UINT iconId);
  ~CTest() override;

  const MessageMap* GetMessageMap() const override;

  // The settings files the page reads and writes: g_iniApp and vintrawin.ini beside the program
  // unless a test binds others (serverIni borrowed), before the page's window is created.
  void BindSettings(const CIniFile& serverIni, const char* senderIni);

  CListCtrl m_list;
  int m_bBalloon = 0;
  UINT m_nIconID;
  CString m_strSenderIni;
  int m_nEncoding = 0;  // 0 "DOS", 1 "Windows"

 protected:
  void DoDataExchange(bool save) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  void OnWindowGone() override;

 private:
  void LoadJobTable();
  void InsertColumns();
  // Sets the Status cells that changed, and how they are drawn.
  void ShowPortStatus();
  void FillTakenPorts(CPortDlg& dlg, bool editing) const;
  // The selected row, or -1 after telling the user to select one.
  int SelectedRowOrComplain() const;

  void OnAdd();
  void OnEdit();
  void OnDelete();
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
  void OnSettingChanged();
  void OnSelchangeEncoding();
  LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
  LRESULT OnShowWindow(WPARAM wParam, LPARAM lParam);
  LRESULT OnShowStatusNow(WPARAM wParam, LPARAM lParam);
  void OnListCustomDraw(NMHDR* hdr, LRESULT* result);
  bool OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);

  const CIniFile* m_pIni;  // borrowed
  CString m_strBoundSenderIni;
  COLORREF m_rowTextColour = 0;  // the list's own text colour for the row being drawn
};
