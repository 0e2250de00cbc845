// CAboutDlg: the About box (dialog 100), its first line the application title; its second line,
// the version, is fixed text that the template takes from res/version.h.
#pragma once

#include "classlib/cstring.h"
#include "classlib/dialog.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();

  // The first line, shown in control 1011.
  CString m_strTitle;

 protected:
  void DoDataExchange(bool save) override;
  BOOL OnInitDialog() override;
};
