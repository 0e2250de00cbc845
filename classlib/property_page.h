// CPropertyPage: one page of a CPropertySheet, made from a dialog template.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "classlib/dialog.h"

// A page:
//   class CLog : public CPropertyPage {
//    public:
//     explicit CLog(UINT iconId) : CPropertyPage(IDD_LOG) { if (iconId) SetTabIcon(iconId); }
//     const MessageMap* GetMessageMap() const override;
//    protected:
//     void DoDataExchange(bool save) override {
//       DDX_Text(save, IDC_LOG_FILE, m_strLogFile);
//       DDX_Check(save, IDC_USE_LOG_FILE, m_bUseLogFile);
//     }
//     BOOL OnInitDialog() override;   // CPropertyPage::OnInitDialog() first
//     BOOL OnApply() override;        // CPropertyPage::OnApply() last
//     void OnSettingChanged() { SetModified(TRUE); }
//   };
//   const MessageMap* CLog::GetMessageMap() const {
//     static const MessageMapEntry entries[] = {
//         MapControl<IDC_USE_LOG_FILE, BN_CLICKED, &CLog::OnSettingChanged>(),
//         MapControl<IDC_LOG_FILE, EN_CHANGE, &CLog::OnSettingChanged>(),
//     };
//     static const MessageMap map(CPropertyPage::GetMessageMap(), entries);
//     return &map;
//   }
//
// The sheet's notifications become virtual calls here, in one place:
//   PSN_SETACTIVE  -> OnSetActive()   TRUE lets the page become active
//   PSN_KILLACTIVE -> OnKillActive()  FALSE keeps the page active (the base saves the controls
//                                     into the members with UpdateData(true) and returns its result)
//   PSN_APPLY      -> OnApply()       TRUE accepts; FALSE keeps the sheet open on this page
//   PSN_RESET      -> OnReset()       the sheet was cancelled
//   PSN_HELP       -> the application's ID_HELP command
// The system's sheet sends PSN_APPLY to every page that has a window, in page order, changed or
// not; a page that was never shown has no window and gets no OnApply.
//
// Commands 32768 to 61439 that the page's table does not serve go on to the sheet (its parent),
// so one handler in the sheet serves a page's button and a menu item of the same number.
// How a page tells its sheet window that the system's sheet is ending (IDOK: applied as part
// of OK; IDCANCEL: reset), whoever asked for the end.
UINT SheetEndMessage();
void ReportSheetEnd(HWND sheet, int result);

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  ~CPropertyPage() override;

  // Tells the sheet that the page has (TRUE) or no longer has (FALSE) changes not yet applied;
  // the sheet enables its Apply button while any page has.
  void SetModified(BOOL changed = TRUE);

  // Loads a 16x16 icon from the resources for the page's tab (PSP_USEHICON); the page owns it.
  bool SetTabIcon(UINT iconId);

  const MessageMap* GetMessageMap() const override;

  // The page's description, as the sheet gets it; hIcon and dwFlags may be set before DoModal.
  PROPSHEETPAGEA m_psp;

  // Fills the description's fixed fields; the sheet calls it when it builds its pages.
  void PreparePage(bool hasHelp);

 protected:
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  // A page ends nothing: OK and Cancel belong to the sheet.
  void OnOK() override;
  void OnCancel() override;

 private:
  static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnSheetNotify(UINT id, NMHDR* hdr, LRESULT* result);
  void OnCommandForSheet(UINT id);

  CString m_strCaption;
  HICON m_hTabIcon = nullptr;  // owned
};
