// CPortDlg: the port entry dialog, a port and the paths to scan for one job row.
#pragma once

#include <windows.h>

#include <vector>

#include "classlib/combo_box.h"
#include "classlib/cstring.h"
#include "classlib/dialog.h"

// The Setup page runs it for Add and Edit:
//   CPortDlg dlg;                        // owned by the active window
//   dlg.m_TakenPorts = {1, 3};          // ports of the other rows: not offered
//   dlg.m_strCom = "COM8";  dlg.m_strPath = "C:\\in";   // when editing
//   if (dlg.DoModal() == IDOK) ... dlg.m_strCom, dlg.m_strPath
// It offers the present ports that are not taken, in ascending order, and closes by itself
// with IDCANCEL when there is none. "..." replaces the paths with one chosen folder, "+"
// appends one with ";". The paths text holds at most kMaxPathsLength characters.
class CPortDlg : public CDialog {
 public:
  explicit CPortDlg(CWnd* parent = nullptr);
  ~CPortDlg() override;

  const MessageMap* GetMessageMap() const override;

  // On entry the label to preselect; after OK the chosen port's label, such as "COM3".
  CString m_strCom;
  CComboBox m_comboCom;
  // On entry the paths text to show; after OK the field's text as it stands.
  CString m_strPath;
  // Port numbers (1 to 255) not to offer.
  std::vector<int> m_TakenPorts;

  // Where the present ports come from: EnumComPorts unless a test gives another.
  int (*m_pfnEnumComPorts)(unsigned char* present, int size);

 protected:
  void DoDataExchange(bool save) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Asks the user for a folder with the shell's folder browser; true with the chosen folder.
  virtual bool ChooseFolder(CString& folder);

 private:
  void OnBrowseFolder();
  void OnAddFolder();
  // Ends the dialog with IDCANCEL as its close box would, once its message loop runs.
  void CloseAsCancelled();
  bool IsTaken(int port) const;
};
