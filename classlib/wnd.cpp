// CWnd: routing a message through the table, subclassing, tooltips and window text.
#include "classlib/wnd.h"

#include <vector>

#include "classlib/tooltips.h"
#include "classlib/win_app.h"

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) const {
  const DWORD style = GetStyle();
  // Removal comes first, so a bit in both masks ends up set: style 5, remove 1, add 3 gives 4 | 3
  // = 7.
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
  // One more char for the terminating zero. The reported length can exceed the real one, so the
  // count actually read sets the string's length.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  const int read = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
  text = CString(buffer.data(), read > 0 ? read : 0);
}

bool CWnd::EnableToolTips(bool enable, const ToolTipTools& tools) {
  if (!m_hWnd) return false;
  if (!enable) {
    if (m_hWndToolTip) ::SendMessageA(m_hWndToolTip, TTM_ACTIVATE, FALSE, 0);
    return true;
  }
  if (!m_hWndToolTip) {
    AfxInitCommonControls();
    m_hWndToolTip = CreateControlToolTips(m_hWnd, tools);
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
  // A subclassed window has its former procedure at hand and calls it now; otherwise the request
  // is only noted, and RouteMessage reports the message as unserved.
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
  // A handler may send this window another message and re-enter here. Restoring the outer frame
  // afterwards lets Default and GetCurrentMessage see the right message again.
  DispatchFrame* outer = m_frame;
  m_frame = &frame;
  const bool handled = OnWndMsg(frame.msg);
  m_frame = outer;
  result = frame.msg.result;
  // The former procedure has already run inside Default, so even a message the table left
  // unhandled counts as served; otherwise SubclassProc would pass it on a second time.
  if (frame.defaultDone) return true;
  return handled && !frame.defaultWanted;
}

bool CWnd::OnWndMsg(MessageContext& msg) {
  // Menu and accelerator commands carry lParam 0 and still reach the table during a transfer.
  if (m_exchanging && msg.message == WM_COMMAND && msg.lParam != 0) {
    msg.result = 0;
    return true;
  }
  return DispatchMessageMap(msg);
}

bool CWnd::SubclassWindow(HWND hwnd) {
  // Subclassing twice would store SubclassProc as its own former procedure, and forwarding would
  // never end.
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
  // Kept in a local because the WM_NCDESTROY branch clears the member before the last forwarding
  // call.
  const WNDPROC super = self->m_superProc;
  LRESULT result = 0;
  const bool served = self->RouteMessage(message, wParam, lParam, result);
  // This is the window's last message, so it goes on to the former procedure whatever the handler
  // answered.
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
