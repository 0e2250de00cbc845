// CWnd: routing a message through the table, subclassing, tooltips and window text.
#include "classlib/wnd.h"

#include <vector>

#include "classlib/tooltips.h"
#include "classlib/win_app.h"

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) const {
  const DWORD style = GetStyle();
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

void CWnd::GetWindowText(CString& text) const {
  const int length = ::GetWindowTextLengthA(m_hWnd);
  if (length <= 0) {
    text.Empty();
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  const int read = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
  text = CString(buffer.data(), read > 0 ? read : 0);
}

bool CWnd::EnableToolTips(bool enable) {
  if (!m_hWnd) return false;
  if (!enable) {
    if (m_hWndToolTip) ::SendMessageA(m_hWndToolTip, TTM_ACTIVATE, FALSE, 0);
    return true;
  }
  if (!m_hWndToolTip) {
    AfxInitCommonControls();
    m_hWndToolTip = CreateControlToolTips(m_hWnd);
    if (!m_hWndToolTip) return false;
  }
  ::SendMessageA(m_hWndToolTip, TTM_ACTIVATE, TRUE, 0);
  return true;
}

bool CWnd::ToolTipTextFromStrings(NMHDR* hdr, LRESULT* result, UINT offset) const {
  const UINT id = ToolTipControlId(hdr);
  CString text;
  if (id != 0 && text.LoadString(id + offset)) SetToolTipText(hdr, text);
  *result = 0;
  return true;
}

LRESULT CWnd::Default() {
  if (!m_frame) return 0;
  if (m_superProc) {
    m_frame->defaultDone = true;
    return ::CallWindowProcA(m_superProc, m_hWnd, m_frame->msg.message, m_frame->msg.wParam, m_frame->msg.lParam);
  }
  m_frame->defaultWanted = true;
  return 0;
}

const MessageContext& CWnd::GetCurrentMessage() const {
  static const MessageContext none{0, 0, 0, 0};
  return m_frame ? m_frame->msg : none;
}

bool CWnd::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  DispatchFrame frame{{message, wParam, lParam, 0}, false, false};
  DispatchFrame* outer = m_frame;
  m_frame = &frame;
  const bool handled = OnWndMsg(frame.msg);
  m_frame = outer;
  result = frame.msg.result;
  if (frame.defaultDone) return true;
  return handled && !frame.defaultWanted;
}

bool CWnd::OnWndMsg(MessageContext& msg) {
  if (m_exchanging && msg.message == WM_COMMAND && msg.lParam != 0) {
    msg.result = 0;
    return true;
  }
  return DispatchMessageMap(msg);
}

bool CWnd::SubclassWindow(HWND hwnd) {
  if (!hwnd || m_superProc) return false;
  m_hWnd = hwnd;
  ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_superProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
  return m_superProc != nullptr;
}

void CWnd::OnWindowGone() {
  m_hWnd = nullptr;
  m_hWndToolTip = nullptr;
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* self = reinterpret_cast<CWnd*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self || !self->m_superProc) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  const WNDPROC super = self->m_superProc;
  LRESULT result = 0;
  const bool served = self->RouteMessage(message, wParam, lParam, result);
  if (message == WM_NCDESTROY) {
    // Give the window back to its own procedure before it ends.
    ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->m_superProc = nullptr;
    self->OnWindowGone();
    return ::CallWindowProcA(super, hwnd, message, wParam, lParam);
  }
  if (served) return result;
  return ::CallWindowProcA(super, hwnd, message, wParam, lParam);
}

void CWnd::DoDataExchange(bool) {}

bool CWnd::UpdateData(bool save) {
  if (!m_hWnd) return false;
  const bool outer = m_exchanging;
  m_exchanging = true;
  m_exchangeFailed = false;
  DoDataExchange(save);
  m_exchanging = outer;
  return !m_exchangeFailed;
}

HWND CWnd::DlgControl(int id) {
  HWND control = ::GetDlgItem(m_hWnd, id);
  if (!control) m_exchangeFailed = true;
  return control;
}

void CWnd::DDX_Check(bool save, int id, int& value) {
  HWND control = DlgControl(id);
  if (!control) return;
  if (save)
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void CWnd::DDX_Text(bool save, int id, CString& value) {
  HWND control = DlgControl(id);
  if (!control) return;
  if (save)
    CWnd(control).GetWindowText(value);
  else
    ::SetWindowTextA(control, value);
}

void CWnd::DDX_CBIndex(bool save, int id, int& value) {
  HWND control = DlgControl(id);
  if (!control) return;
  if (save)
    value = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void CWnd::DDX_Radio(bool save, int firstId, int& value) {
  HWND control = DlgControl(firstId);
  if (!control) return;
  if (save) value = -1;
  int index = 0;
  for (HWND button = control; button; button = ::GetWindow(button, GW_HWNDNEXT), ++index) {
    if (button != control && (::GetWindowLongPtrA(button, GWL_STYLE) & WS_GROUP)) break;
    if (save) {
      if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void CWnd::DDX_Control(bool, int id, CWnd& control) {
  if (control.m_hWnd) return;
  control.Attach(DlgControl(id));
}
