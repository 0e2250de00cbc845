// CWnd's data exchange: moving values between members and controls, notifications held back.
#include "classlib/wnd.h"

// An override lists its DDX calls once; save picks the direction for them all, true meaning from
// controls to members.
void CWnd::DoDataExchange(bool) {}

bool CWnd::UpdateData(bool save) {
  if (!m_hWnd) return false;
  // The earlier value is put back at the end, so an exchange nested in another does not clear the
  // mark while the outer one still runs.
  const bool outer = m_exchanging;
  m_exchanging = true;
  m_exchangeFailed = false;
  DoDataExchange(save);
  m_exchanging = outer;
  return !m_exchangeFailed;
}

HWND CWnd::DlgControl(int id) {
  HWND control = ::GetDlgItem(m_hWnd, id);
  // A missing control makes UpdateData return false, but the remaining DDX calls still run.
  if (!control) m_exchangeFailed = true;
  return control;
}

void CWnd::ExchangeByMessages(bool save, int id, UINT getMessage, UINT setMessage, int& value) {
  HWND control = DlgControl(id);
  if (!control) return;
  if (save)
    value = static_cast<int>(::SendMessageA(control, getMessage, 0, 0));
  else
    ::SendMessageA(control, setMessage, static_cast<WPARAM>(value), 0);
}

void CWnd::DDX_Check(bool save, int id, int& value) { ExchangeByMessages(save, id, BM_GETCHECK, BM_SETCHECK, value); }

// No selection is -1 both ways: CB_GETCURSEL returns it, and CB_SETCURSEL with -1 clears the
// selection.
void CWnd::DDX_CBIndex(bool save, int id, int& value) { ExchangeByMessages(save, id, CB_GETCURSEL, CB_SETCURSEL, value); }

void CWnd::DDX_Text(bool save, int id, CString& value) {
  HWND control = DlgControl(id);
  if (!control) return;
  if (save)
    CWnd(control).GetWindowText(value);
  else
    ::SetWindowTextA(control, value);
}

void CWnd::DDX_Radio(bool save, int firstId, int& value) {
  HWND control = DlgControl(firstId);
  if (!control) return;
  // Stays -1 when no button of the group is checked.
  if (save) value = -1;
  int index = 0;
  for (HWND button = control; button; button = ::GetWindow(button, GW_HWNDNEXT), ++index) {
    // The next window with WS_GROUP begins another group; the first button usually carries the
    // style itself and is exempt. With the second of three buttons checked, value becomes 1. Each
    // sibling on the way counts, so tab order decides the index.
    if (button != control && (::GetWindowLongPtrA(button, GWL_STYLE) & WS_GROUP)) break;
    if (save) {
      if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void CWnd::DDX_Control(bool, int id, CWnd& control) {
  // Binds once: later UpdateData calls, in either direction, leave a bound control alone.
  if (control.m_hWnd) return;
  control.Attach(DlgControl(id));
}
