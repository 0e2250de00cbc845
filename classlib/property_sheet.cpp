// CPropertySheet: building the system's sheet from the pages, subclassing it and ending its run.
#include "classlib/property_sheet.h"

#include "classlib/message_box.h"
#include "classlib/win_app.h"

namespace {

// The sheet whose PropertySheetA call is under way on this thread: the system's callback
// carries no data of its own.
thread_local CPropertySheet* t_sheetInCreation = nullptr;

}  // namespace

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : m_psh(), m_hWndOwner(parent ? parent->m_hWnd : nullptr), m_nStartPage(selectPage) {
  m_strCaption.LoadString(captionId);
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_psh(), m_strCaption(caption), m_hWndOwner(parent ? parent->m_hWnd : nullptr), m_nStartPage(selectPage) {}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (page) m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<size_t>(index)];
}

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd || m_pages.empty()) return -1;
  AfxInitCommonControls();
  const CWinApp* app = AfxGetApp();
  const bool hasHelp = app && app->HasCommandHandler(ID_HELP);

  std::vector<HPROPSHEETPAGE> handles;
  for (CPropertyPage* page : m_pages) {
    page->PreparePage(hasHelp);
    HPROPSHEETPAGE handle = CreatePropertySheetPageA(&page->m_psp);
    if (!handle) {
      for (HPROPSHEETPAGE made : handles) DestroyPropertySheetPage(made);
      return -1;
    }
    handles.push_back(handle);
  }

  // The first version of the structure: every system with a property sheet accepts it.
  m_psh.dwSize = PROPSHEETHEADERA_V1_SIZE;
  m_psh.dwFlags &= ~(PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_HASHELP);
  m_psh.dwFlags |= PSH_USECALLBACK | (hasHelp ? PSH_HASHELP : 0);
  m_psh.hwndParent = m_hWndOwner ? m_hWndOwner : AfxGetOwnerWindow();
  m_psh.hInstance = AfxGetResourceHandle();
  m_psh.pszCaption = m_strCaption;
  m_psh.nPages = static_cast<UINT>(handles.size());
  m_psh.nStartPage = m_nStartPage < handles.size() ? m_nStartPage : 0;
  m_psh.phpage = handles.data();
  m_psh.pfnCallback = &CPropertySheet::SheetCallback;
  m_nModalResult = 0;
  m_ending = false;

  CPropertySheet* outer = t_sheetInCreation;
  t_sheetInCreation = this;
  // The system destroys the pages' handles when the sheet ends.
  const INT_PTR result = PropertySheetA(&m_psh);
  t_sheetInCreation = outer;
  m_psh.phpage = nullptr;
  m_ending = false;

  if (result < 0) return -1;
  if (m_nModalResult) return m_nModalResult;
  return result > 0 ? IDOK : IDCANCEL;
}

int CALLBACK CPropertySheet::SheetCallback(HWND hwnd, UINT message, LPARAM) {
  if (message != PSCB_INITIALIZED || !t_sheetInCreation) return 0;
  CPropertySheet* sheet = t_sheetInCreation;
  t_sheetInCreation = nullptr;
  if (sheet->SubclassWindow(hwnd)) sheet->OnInitDialog();
  return 0;
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

void CPropertySheet::EndDialog(int result) {
  m_nModalResult = result;
  if (!m_hWnd) return;
  m_ending = true;
  PostMessage(PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

bool CPropertySheet::OnWndMsg(MessageContext& msg) {
  // The Cancel press that EndDialog asked for belongs to the system's sheet alone.
  if (m_ending && msg.message == WM_COMMAND && (LOWORD(msg.wParam) == IDCANCEL || LOWORD(msg.wParam) == IDOK))
    return false;
  return CWnd::OnWndMsg(msg);
}

const MessageMap* CPropertySheet::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapCommand<IDOK, &CPropertySheet::OnOKButton>(),
      MapCommand<IDCANCEL, &CPropertySheet::OnCancelButton>(),
      MapMessage<WM_CLOSE, &CPropertySheet::OnClose>(),
  };
  static const MessageMap map(CWnd::GetMessageMap(), entries);
  return &map;
}

void CPropertySheet::OnOKButton() {
  m_nModalResult = IDOK;
  Default();
}

void CPropertySheet::OnCancelButton() {
  m_nModalResult = IDCANCEL;
  Default();
}

LRESULT CPropertySheet::OnClose(WPARAM, LPARAM) {
  m_nModalResult = IDCANCEL;
  return Default();
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_nStartPage = static_cast<UINT>(index);
    return TRUE;
  }
  return SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index), 0) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[static_cast<size_t>(i)] == page) return SetActivePage(i);
  return FALSE;
}

int CPropertySheet::GetActiveIndex() const {
  if (!m_hWnd) return static_cast<int>(m_nStartPage);
  return static_cast<int>(::SendMessageA(GetTabControl(), TCM_GETCURSEL, 0, 0));
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

HWND CPropertySheet::GetTabControl() const {
  return m_hWnd ? reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL, 0, 0)) : nullptr;
}
