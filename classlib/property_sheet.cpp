// CPropertySheet: building the system's sheet from the pages, subclassing it and ending its run.
#include "classlib/property_sheet.h"

#include "classlib/message_box.h"
#include "classlib/win_app.h"

namespace {

// The sheet whose PropertySheetA call is under way on this thread, and the hook that waits
// for its window.
struct SheetCreation {
  CPropertySheet* sheet;
  HHOOK hook;
};
thread_local SheetCreation* t_creation = nullptr;

// The sheet's own frame: a top-level dialog window (its pages are child dialogs).
bool IsSheetFrame(HWND hwnd, const CBT_CREATEWNDA* create) {
  if (create->lpcs->style & WS_CHILD) return false;
  char className[16] = {};
  GetClassNameA(hwnd, className, sizeof(className));
  return lstrcmpA(className, "#32770") == 0;
}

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
  m_psh.dwFlags |= hasHelp ? PSH_HASHELP : 0;
  m_psh.hwndParent = m_hWndOwner ? m_hWndOwner : AfxGetOwnerWindow();
  m_psh.hInstance = AfxGetResourceHandle();
  m_psh.pszCaption = m_strCaption;
  m_psh.nPages = static_cast<UINT>(handles.size());
  m_psh.nStartPage = m_nStartPage < handles.size() ? m_nStartPage : 0;
  m_psh.phpage = handles.data();
  m_nModalResult = 0;
  m_ending = false;

  // The sheet window is subclassed as it is created, so that its table sees WM_INITDIALOG.
  SheetCreation creation{this, SetWindowsHookExA(WH_CBT, &CPropertySheet::CreationHook, nullptr, GetCurrentThreadId())};
  SheetCreation* outer = t_creation;
  t_creation = &creation;
  // The system destroys the pages' handles when the sheet ends.
  const INT_PTR result = creation.hook ? PropertySheetA(&m_psh) : -1;
  t_creation = outer;
  if (creation.hook) UnhookWindowsHookEx(creation.hook);
  m_psh.phpage = nullptr;
  m_ending = false;

  if (result < 0) return -1;
  if (m_nModalResult) return m_nModalResult;
  return result > 0 ? IDOK : IDCANCEL;
}

LRESULT CALLBACK CPropertySheet::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  SheetCreation* creation = t_creation;
  if (code == HCBT_CREATEWND && creation && creation->hook) {
    HWND hwnd = reinterpret_cast<HWND>(wParam);
    if (IsSheetFrame(hwnd, reinterpret_cast<const CBT_CREATEWNDA*>(lParam))) {
      UnhookWindowsHookEx(creation->hook);
      creation->hook = nullptr;
      creation->sheet->SubclassWindow(hwnd);
      return 0;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

const MessageMap* CPropertySheet::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapMessage<WM_INITDIALOG, &CPropertySheet::OnInitDialogMessage>(),
  };
  static const MessageMap map(CWnd::GetMessageMap(), entries);
  return &map;
}

LRESULT CPropertySheet::OnInitDialogMessage(WPARAM, LPARAM) {
  // The system's initialisation first: the tab control, the buttons and the start page.
  const LRESULT result = Default();
  OnInitDialog();
  return result;
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

void CPropertySheet::EndDialog(int result) {
  // A sheet the system has ended already keeps the result it ended with.
  if (m_hWnd && !SendMessage(PSM_GETCURRENTPAGEHWND)) return;
  m_nModalResult = result;
  if (!m_hWnd) return;
  m_ending = true;
  PostMessage(PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

bool CPropertySheet::OnWndMsg(MessageContext& msg) {
  if (m_ending) {
    // The Cancel press that EndDialog asked for belongs to the system's sheet alone.
    if (msg.message == WM_COMMAND && (LOWORD(msg.wParam) == IDCANCEL || LOWORD(msg.wParam) == IDOK)) return false;
  } else {
    // Note how the sheet is asked to end, whoever serves the request: the last request before
    // the end is the result.
    if (msg.message == WM_COMMAND && (LOWORD(msg.wParam) == IDOK || LOWORD(msg.wParam) == IDCANCEL))
      m_nModalResult = LOWORD(msg.wParam);
    if (msg.message == WM_CLOSE || (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE))
      m_nModalResult = IDCANCEL;
  }
  if (msg.message == SheetEndMessage()) {
    // The pages' word on how the system's sheet ends is final, unless EndDialog spoke first.
    if (!m_ending) m_nModalResult = static_cast<int>(msg.wParam);
    msg.result = 0;
    return true;
  }
  return CWnd::OnWndMsg(msg);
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
