// CDialog: the dialog procedure, modal run and the standard OK and Cancel handling.
#include "classlib/dialog.h"

#include "classlib/message_box.h"
#include "classlib/win_app.h"

// The parent's handle is read now, not in DoModal. A parent without a window yet counts as none,
// and DoModal then looks for an owner itself.
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_hWndOwner(parent ? parent->m_hWnd : nullptr) {}

CDialog::~CDialog() {
  // An object that goes while its window lives must not be found by the window any more.
  if (m_hWnd && ::GetWindowLongPtrA(m_hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
}

const MessageMap* CDialog::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapMessage<WM_INITDIALOG, &CDialog::OnInitDialogMessage>(),
      MapCommand<IDOK, &CDialog::OnOK>(),
      MapCommand<IDCANCEL, &CDialog::OnCancel>(),
  };
  static const MessageMap map(CWnd::GetMessageMap(), entries);
  return &map;
}

INT_PTR CDialog::DoModal() {
  AfxInitCommonControls();
  HWND owner = m_hWndOwner ? m_hWndOwner : AfxGetOwnerWindow();
  // The object travels as the lParam of WM_INITDIALOG, where DialogProc picks it up. The call
  // returns once EndDialog has been called, with its result.
  return ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), owner, &CDialog::DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
  UpdateData(false);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange leaves the dialog open.
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM) { return OnInitDialog(); }

void CDialog::AttachDialog(HWND hwnd) {
  m_hWnd = hwnd;
  ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Binding must come before the look-up below, so that WM_INITDIALOG itself already reaches the
  // object.
  if (message == WM_INITDIALOG) reinterpret_cast<CDialog*>(lParam)->AttachDialog(hwnd);
  CDialog* self = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is bound yet. FALSE
  // leaves them to the dialog manager, as it does after the object has let go of the window.
  if (!self) return FALSE;
  return self->HandleDialogMessage(message, wParam, lParam);
}

namespace {

// Messages whose dialog procedure result is the answer itself, not TRUE plus DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CDialog::HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A local copy, because the steps after routing need the handle whatever has become of m_hWnd by
  // then.
  HWND hwnd = m_hWnd;
  LRESULT result = 0;
  const bool served = RouteMessage(message, wParam, lParam, result);
  // WM_NCDESTROY is the last message of a window, so handlers see it first and the binding is
  // undone afterwards. Below this block only locals are used; keep it so, as the object's tie to
  // the window has ended.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    OnWindowGone();
  }
  // FALSE asks the dialog manager for its default handling.
  if (!served) return FALSE;
  // For WM_CTLCOLOREDIT, for example, the result is a brush handle and has to be returned as it
  // is; TRUE would lose it.
  if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
  ::SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(result));
  return TRUE;
}
