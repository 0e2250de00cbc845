// CPropertySheet: the system's property sheet with CPropertyPage pages, run modally.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <vector>

#include "classlib/property_page.h"
#include "classlib/wnd.h"

#ifndef ID_APPLY_NOW
#define ID_APPLY_NOW 0x3021  // 12321, the Apply button
#endif

// The sheet's standard buttons and their control numbers: OK IDOK (1), Cancel IDCANCEL (2),
// Apply ID_APPLY_NOW (12321), Help IDHELP (9; shown only when the application's table serves
// ID_HELP). The tab control is PSM_GETTABCONTROL's.
//
// A sheet with its own initialisation and table:
//   class CMainSheet : public CPropertySheet {
//    public:
//     CMainSheet() : CPropertySheet(IDS_APP_TITLE) {}
//     const MessageMap* GetMessageMap() const override;  // chains to CPropertySheet::GetMessageMap()
//    protected:
//     BOOL OnInitDialog() override {
//       BOOL result = CPropertySheet::OnInitDialog();
//       GetDlgItem(IDOK).SetWindowText("&Hide");
//       SetActivePage(1);
//       SetActivePage(0);
//       return result;
//     }
//   };
//   CMainSheet sheet;  sheet.AddPage(&setupPage);  sheet.AddPage(&logPage);  sheet.DoModal();
//
// The sheet window belongs to the system. DoModal runs PropertySheetA and subclasses the sheet
// window as it is created, so the table sees every message of it, WM_INITDIALOG included; what
// the table does not serve goes to the system's sheet. OnInitDialog runs after the system's
// own initialisation, once the tab control, the buttons and the start page exist.
// The pages are borrowed: they must outlive the sheet's run. The sheet window and the pages'
// windows are destroyed when DoModal returns; the objects stay and can run again.
class CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;
  CPropertySheet(const CPropertySheet&) = delete;
  CPropertySheet& operator=(const CPropertySheet&) = delete;

  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;

  // EndDialog's result when it was called; otherwise IDOK or IDCANCEL by the last request to
  // end that reached the window (OK, Cancel, close); otherwise IDOK when the system reports
  // changes saved, else IDCANCEL. -1 when the sheet could not be made.
  virtual INT_PTR DoModal();
  // Ends the run with result: the result is recorded and the sheet's own Cancel button is
  // pressed (PSM_PRESSBUTTON, posted), which the table does not see again; pages are not applied.
  void EndDialog(int result);

  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  int GetActiveIndex() const;
  CPropertyPage* GetActivePage() const;
  HWND GetTabControl() const;

  const MessageMap* GetMessageMap() const override;

  // The description handed to the system; dwFlags may get more flags before DoModal.
  PROPSHEETHEADERA m_psh;

 protected:
  // Runs when the sheet window and its start page exist; the result is not used.
  virtual BOOL OnInitDialog();
  bool OnWndMsg(MessageContext& msg) override;

 private:
  static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
  LRESULT OnInitDialogMessage(WPARAM, LPARAM);

  CString m_strCaption;
  HWND m_hWndOwner;  // borrowed
  UINT m_nStartPage;
  std::vector<CPropertyPage*> m_pages;  // borrowed
  int m_nModalResult = 0;
  bool m_ending = false;
};
