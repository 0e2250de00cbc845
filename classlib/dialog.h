// CDialog: a dialog from a template in the resources, run modally.
#pragma once

#include <windows.h>

#include "classlib/wnd.h"

// A modal dialog:
//   class CAboutDlg : public CDialog {
//    public:
//     CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
//     CString m_strTitle;
//    protected:
//     void DoDataExchange(bool save) override { DDX_Text(save, IDC_ABOUT_TITLE, m_strTitle); }
//     BOOL OnInitDialog() override {
//       CDialog::OnInitDialog();           // shows the members in the controls
//       m_strTitle.LoadString(IDS_APP_TITLE);
//       UpdateData(false);
//       return TRUE;                       // the dialog manager sets the focus
//     }
//   };
//   CAboutDlg dlg;  dlg.DoModal();        // IDOK (1) or IDCANCEL (2), -1 when it cannot be made
//
// OK (IDOK) runs OnOK: UpdateData(true), then EndDialog(IDOK). Cancel, Esc and the close box run
// OnCancel: EndDialog(IDCANCEL). Override either to check or to refuse; a refusing OnOK simply
// does not call EndDialog.
class CDialog : public CWnd {
 public:
  // parent nullptr: the active top-level window owns the dialog.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  virtual INT_PTR DoModal();
  void EndDialog(int result);

  const MessageMap* GetMessageMap() const override;

 protected:
  // WM_INITDIALOG. The base shows the members in the controls (UpdateData(false)) and returns
  // TRUE; FALSE means the handler has set the focus itself.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  // The procedure every dialog window of this library runs: the object is the window's user
  // data from WM_INITDIALOG on.
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Binds the object to its new window (WM_INITDIALOG).
  void AttachDialog(HWND hwnd);
  // One message of the dialog window through the table, answered the way a dialog procedure answers.
  INT_PTR HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam);

  UINT m_nIDTemplate;
  HWND m_hWndOwner;  // borrowed

 private:
  LRESULT OnInitDialogMessage(WPARAM, LPARAM);
};
