// CPortDlg: the port entry dialog, a port and the paths to scan for one job row.
#pragma once

#include <windows.h>

#include <vector>

#include "classlib/combo_box.h"
#include "classlib/cstring.h"
#include "classlib/dialog.h"

class CFolderBrowser;

// The Setup page runs it for Add and Edit:
//   CPortDlg dlg;                        // owned by the active window
//   dlg.m_TakenPorts = {1, 3};          // ports of the other rows: not offered
//   dlg.m_strCom = "COM8";  dlg.m_strPath = "C:\\in";   // when editing
//   if (dlg.DoModal() == IDOK) ... dlg.m_strCom, dlg.m_strPath
// It offers the present ports that are not taken, in ascending order, and closes by itself
// with IDCANCEL when there is none. "..." replaces the paths with one chosen folder, "+"
// appends one with ";". The paths text holds at most kMaxPathsLength characters. OK asks, for each
// folder that does not exist now, whether to keep it.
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

  // Asks the user for a folder with the shell's folder browser, owned by the dialog and opened at
  // the field's first path when that exists; true with the chosen folder.
  virtual bool ChooseFolder(CString& folder);
  // Runs the browser that ChooseFolder prepared: its DoModal.
  virtual INT_PTR RunFolderBrowser(CFolderBrowser& browser);

 private:
  void OnBrowseFolder();
  void OnAddFolder();
  // Ends the dialog with IDCANCEL as its close box would, once its message loop runs.
  void CloseAsCancelled();
  // One question per folder of the paths that does not exist now; false as soon as one is No.
  bool KeepMissingFolders();
  bool IsTaken(int port) const;
};
