// CWnd: a window handle with the calls the windows make on it, message dispatch and data exchange.
#pragma once

#include <windows.h>

#include "classlib/cmd_target.h"
#include "classlib/cstring.h"
#include "classlib/tooltips.h"

// A CWnd borrows its HWND: it never destroys the window. Window classes that create a window
// (dialogs, pages, the property sheet) derive from it, are not copyable, and give the window up
// when it is destroyed. A plain CWnd is a copyable view of a window:
//   GetDlgItem(ID_START).EnableWindow(FALSE);
//
// Messages reach a CWnd through one of two static procedures, both of which find the object in
// the window's user data (GWLP_USERDATA) and run the message through its table (cmd_target.h):
// the dialog procedure of CDialog and CPropertyPage, and the subclass procedure below, which
// CPropertySheet installs on the system's sheet window. A handler that wants the system's own
// handling too calls Default().
class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  explicit CWnd(HWND hwnd) : m_hWnd(hwnd) {}
  CWnd(const CWnd& other) : CCmdTarget(other), m_hWnd(other.m_hWnd) {}
  CWnd& operator=(const CWnd& other) { m_hWnd = other.m_hWnd; return *this; }

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT: a window reads as its handle
  void Attach(HWND hwnd) { m_hWnd = hwnd; }
  HWND Detach() { HWND h = m_hWnd; m_hWnd = nullptr; return h; }

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }

  CWnd GetDlgItem(int id) const { return CWnd(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd GetParent() const { return CWnd(::GetParent(m_hWnd)); }
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
  }

  BOOL EnableWindow(BOOL enable = TRUE) const { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL ShowWindow(int show) const { return ::ShowWindow(m_hWnd, show); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  HWND SetFocus() const { return ::SetFocus(m_hWnd); }
  BOOL SetForegroundWindow() const { return ::SetForegroundWindow(m_hWnd); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
  // Removes and adds style bits; with flags, the frame is redrawn through SetWindowPos.
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0) const;
  HICON SetIcon(HICON icon, BOOL big) const {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
  }

  void SetWindowText(const char* text) const { ::SetWindowTextA(m_hWnd, text); }
  void GetWindowText(CString& text) const;
  CString GetWindowText() const { CString text; GetWindowText(text); return text; }
  void SetDlgItemText(int id, const char* text) const { ::SetDlgItemTextA(m_hWnd, id, text); }
  void GetDlgItemText(int id, CString& text) const { GetDlgItem(id).GetWindowText(text); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  void CheckDlgButton(int id, UINT check) const { ::CheckDlgButton(m_hWnd, id, check); }

  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs) const { return ::SetTimer(m_hWnd, id, elapseMs, nullptr); }
  BOOL KillTimer(UINT_PTR id) const { return ::KillTimer(m_hWnd, id); }

  // Moves values between the members and the controls: save true reads the controls into the
  // members, false shows the members in the controls. While it runs the window ignores its
  // controls' notifications (WM_COMMAND from a control), so a transfer never marks anything
  // modified. False when a control named in DoDataExchange does not exist.
  bool UpdateData(bool save = true);
  bool IsExchangingData() const { return m_exchanging; }

  // Tooltips for the window's own controls (child dialogs aside) that have a text, the string
  // numbered like the control plus tools.stringOffset (ToolTipTools): each asks the window for
  // its text with TTN_NEEDTEXTA or TTN_NEEDTEXTW (narrow or wide as the tooltip prefers), the
  // tool being the control's window. A table serves both codes:
  //   MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFF, &CMyPage::OnToolTipText>(),
  //   MapNotifyRange<TTN_NEEDTEXTW, 0, 0xFFFF, &CMyPage::OnToolTipText>(),
  //   bool CMyPage::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) {
  //     return ToolTipTextFromStrings(hdr, result, 0);
  //   }
  // The tools are made at the first call; later calls only switch the tooltip on or off.
  bool EnableToolTips(bool enable = true, const ToolTipTools& tools = ToolTipTools());
  HWND GetToolTipWindow() const { return m_hWndToolTip; }
  // Answers a tooltip text request with the string numbered like the control plus offset (at
  // most 79 characters); no text when there is no such string. Always handled, result 0.
  bool ToolTipTextFromStrings(NMHDR* hdr, LRESULT* result, UINT offset) const;

  // Inside a handler: the system's own handling of the message being handled. On a subclassed
  // window it runs now and returns its result; in a dialog the dialog manager runs it after the
  // handler returns (the result here is 0). A handler of a message the system's window needs as
  // well (the sheet's WM_DESTROY, WM_SYSCOMMAND, WM_CLOSE) calls it, or the system never sees it.
  LRESULT Default();
  // Inside a handler: the message being handled (all zero outside of one).
  const MessageContext& GetCurrentMessage() const;

  // The handle the window has (nullptr before creation and after destruction).
  HWND m_hWnd = nullptr;

 protected:
  // One line per control, called by UpdateData.
  virtual void DoDataExchange(bool save);
  void DDX_Check(bool save, int id, int& value);
  void DDX_Text(bool save, int id, CString& value);
  void DDX_CBIndex(bool save, int id, int& value);
  // A group of radio buttons from firstId up to the next WS_GROUP: the index of the checked one, -1 none.
  void DDX_Radio(bool save, int firstId, int& value);
  // Binds a control wrapper to the control (borrowed); the direction does not matter.
  void DDX_Control(bool save, int id, CWnd& control);

  // Runs one message through the window's handling: true when it was served and the system's
  // own handling is not wanted; result is the handler's.
  bool RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The lockout of control notifications during a transfer, then the table. Overridable to
  // let some messages pass by the table.
  virtual bool OnWndMsg(MessageContext& msg);

  // Window subclassing: the object takes the window's messages before its own procedure.
  bool SubclassWindow(HWND hwnd);
  // The window is gone (WM_NCDESTROY): forget every handle that belonged to it.
  virtual void OnWindowGone();

 private:
  struct DispatchFrame {
    MessageContext msg;
    bool defaultWanted;
    bool defaultDone;
  };

  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND DlgControl(int id);
  // A value the control answers to getMessage and takes with setMessage (as its wParam).
  void ExchangeByMessages(bool save, int id, UINT getMessage, UINT setMessage, int& value);

  DispatchFrame* m_frame = nullptr;
  WNDPROC m_superProc = nullptr;
  HWND m_hWndToolTip = nullptr;  // owned by the window: destroyed with it
  bool m_exchanging = false;
  bool m_exchangeFailed = false;
};
