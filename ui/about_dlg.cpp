// CAboutDlg: the title from the string table, whatever the template holds for its first line.
#include "ui/about_dlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(bool save) { DDX_Text(save, IDC_ABOUT_TITLE, m_strTitle); }

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString title;
  if (title.LoadString(IDS_APP_TITLE)) m_strTitle = title;
  UpdateData(false);
  return TRUE;
}
