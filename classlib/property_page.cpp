// CPropertyPage: the page's dialog procedure and its translation of the sheet's notifications.
#include "classlib/property_page.h"

#include "classlib/win_app.h"

// Makes an object derived from CDialog serve as a page of the system's property sheet. PreparePage
// puts PageProc and the object's address into the page description; at WM_INITDIALOG PageProc
// binds the new window to that object and from then on passes it the messages. The message map
// leads the sheet's notifications to OnSheetNotify, which asks a virtual method and turns its
// answer into the code the sheet expects. An accepted OK or a reset is also reported to the sheet
// window by a registered message.
UINT SheetEndMessage() {
  static const UINT message = RegisterWindowMessageA("ClassLibrarySheetEnd");
  return message;
}

void ReportSheetEnd(HWND sheet, int result) {
  if (sheet) ::SendMessageA(sheet, SheetEndMessage(), static_cast<WPARAM>(result), 0);
}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_psp() {
  if (captionId) m_strCaption.LoadString(captionId);
}

CPropertyPage::~CPropertyPage() {
  if (m_hTabIcon) DestroyIcon(m_hTabIcon);
}

void CPropertyPage::SetModified(BOOL changed) {
  if (!m_hWnd) return;
  HWND sheet = ::GetParent(m_hWnd);
  if (sheet) ::SendMessageA(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

bool CPropertyPage::SetTabIcon(UINT iconId) {
  HICON icon = static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  // The old icon goes only after the new one has loaded, so a failed load changes nothing.
  if (!icon) return false;
  if (m_hTabIcon) DestroyIcon(m_hTabIcon);
  m_hTabIcon = icon;
  // hIcon shares its storage with the resource name, so the flag that would read it as a name must
  // be off.
  m_psp.dwFlags = (m_psp.dwFlags & ~PSP_USEICONID) | PSP_USEHICON;
  m_psp.hIcon = icon;
  return true;
}

void CPropertyPage::PreparePage(bool hasHelp) {
  // The first version of the structure: every system with a property sheet accepts it.
  m_psp.dwSize = PROPSHEETPAGEA_V1_SIZE;
  m_psp.hInstance = AfxGetResourceHandle();
  m_psp.pszTemplate = MAKEINTRESOURCEA(m_nIDTemplate);
  m_psp.pfnDlgProc = &CPropertyPage::PageProc;
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
  if (!m_strCaption.IsEmpty()) {
    // The title points into m_strCaption, which must stay unchanged while the description is in
    // use.
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = m_strCaption;
  }
  // Set or cleared on each call, because the description lives on from one run of the sheet to the
  // next.
  if (hasHelp)
    m_psp.dwFlags |= PSP_HASHELP;
  else
    m_psp.dwFlags &= ~PSP_HASHELP;
}

const MessageMap* CPropertyPage::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapNotifyRange<PSN_SETACTIVE, 0, 0xFFFFFFFF, &CPropertyPage::OnSheetNotify>(),
      MapNotifyRange<PSN_KILLACTIVE, 0, 0xFFFFFFFF, &CPropertyPage::OnSheetNotify>(),
      MapNotifyRange<PSN_APPLY, 0, 0xFFFFFFFF, &CPropertyPage::OnSheetNotify>(),
      MapNotifyRange<PSN_RESET, 0, 0xFFFFFFFF, &CPropertyPage::OnSheetNotify>(),
      MapNotifyRange<PSN_HELP, 0, 0xFFFFFFFF, &CPropertyPage::OnSheetNotify>(),
      MapCommandRange<0x8000, 0xEFFF, &CPropertyPage::OnCommandForSheet>(),
  };
  static const MessageMap map(CDialog::GetMessageMap(), entries);
  return &map;
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(true) ? TRUE : FALSE; }

BOOL CPropertyPage::OnApply() { return TRUE; }

void CPropertyPage::OnReset() {}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

bool CPropertyPage::OnSheetNotify(UINT, NMHDR* hdr, LRESULT* result) {
  switch (hdr->code) {
    // 0 accepts the activation, -1 refuses it.
    case PSN_SETACTIVE:
      *result = OnSetActive() ? 0 : -1;
      return true;
    // The sense is reversed: when UpdateData fails, OnKillActive gives FALSE and the sheet gets
    // TRUE, which keeps the page active.
    case PSN_KILLACTIVE:
      *result = OnKillActive() ? FALSE : TRUE;
      return true;
    // lParam is nonzero for OK and zero for Apply, so Apply alone reports no end.
    case PSN_APPLY: {
      const bool accepted = OnApply() != FALSE;
      *result = accepted ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      // Applied as part of OK: the sheet ends with IDOK.
      if (accepted && reinterpret_cast<const PSHNOTIFY*>(hdr)->lParam) ReportSheetEnd(::GetParent(m_hWnd), IDOK);
      return true;
    }
    case PSN_RESET:
      OnReset();
      ReportSheetEnd(::GetParent(m_hWnd), IDCANCEL);
      *result = 0;
      return true;
    case PSN_HELP:
      if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_HELP);
      *result = 0;
      return true;
    // False lets the search go on to further entries.
    default:
      return false;
  }
}

void CPropertyPage::OnCommandForSheet(UINT) {
  HWND sheet = ::GetParent(m_hWnd);
  // The message being handled goes on unchanged: command number, code and control.
  if (sheet) ::SendMessageA(sheet, WM_COMMAND, GetCurrentMessage().wParam, GetCurrentMessage().lParam);
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The sheet hands the page its own copy of the description; lParam there is the object.
    auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
    page->AttachDialog(hwnd);
  }
  // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no object here and get the
  // default handling.
  CPropertyPage* self = reinterpret_cast<CPropertyPage*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return FALSE;
  return self->HandleDialogMessage(message, wParam, lParam);
}
