// Finds a running server's main window from another process and drives it.
#include "tools/server_window/server_window.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

namespace server_window {

namespace {

const char* const kTitle = kAppTitle;
const int kLogViewId = 1004;
const int kBalloonId = 1012;

struct ClassSearch {
  const char* name;
  bool found;
};

// Enumeration callbacks are named functions: a lambda converts to a cdecl pointer, which the
// 32-bit build cannot pass where Windows calls back with stdcall.
BOOL CALLBACK MatchClass(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<ClassSearch*>(param);
  char cls[64] = {};
  GetClassNameA(child, cls, sizeof(cls));
  if (lstrcmpiA(cls, s->name) == 0) s->found = true;
  // Returning FALSE ends the enumeration, so it stops at the first match.
  return !s->found;
}

struct ControlSearch {
  int id;
  const char* prefix;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<ControlSearch*>(param);
  if (GetDlgCtrlID(child) != s->id) return TRUE;
  char cls[64] = {};
  GetClassNameA(child, cls, sizeof(cls));
  // The class is compared by its beginning and without regard to case, so "RICHEDIT" also accepts
  // RichEdit20A. A control with the right number but another class is passed over.
  if (_strnicmp(cls, s->prefix, std::strlen(s->prefix)) != 0) return TRUE;
  s->found = child;
  return FALSE;
}

// EnumChildWindows visits descendants at every depth, not just direct children.
bool HasChildOfClass(HWND parent, const char* className) {
  ClassSearch search = {className, false};
  EnumChildWindows(parent, MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The signed difference stays right when the tick count wraps to 0 after about 49.7 days: a
// deadline of 0xFFFFFFF0 and a count of 0x10 differ by 32, so it has expired. This holds for
// timeouts under about 24.8 days.
bool Expired(DWORD deadline) { return static_cast<LONG>(GetTickCount() - deadline) > 0; }

}  // namespace

HWND FindTitledDialog(DWORD pid, bool withTabs) {
  // Each search resumes after the previous window, so every dialog with this caption is tried
  // until one fits both the process and the tab control test.
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", kTitle); w; w = FindWindowExA(nullptr, w, "#32770", kTitle)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if ((pid == 0 || owner == pid) && HasChildOfClass(w, "SysTabControl32") == withTabs) return w;
  }
  return nullptr;
}

HWND FindMainWindow() { return FindTitledDialog(0, true); }

HWND FindQuestionBox() {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", kTitle); w; w = FindWindowExA(nullptr, w, "#32770", kTitle)) {
    // The Yes button tells a question from a box that only informs.
    if (!HasChildOfClass(w, "SysTabControl32") && GetDlgItem(w, IDYES)) return w;
  }
  return nullptr;
}

HWND FindControl(HWND main, int id, const char* classPrefix) {
  ControlSearch search = {id, classPrefix, nullptr};
  EnumChildWindows(main, MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindLogView(HWND main) { return FindControl(main, kLogViewId, "RICHEDIT"); }

bool WaitForMainWindow(double seconds, DWORD pid) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  // The window is looked for before the deadline is tested, so even 0 seconds gives one try.
  while (!FindTitledDialog(pid, true)) {
    if (Expired(deadline)) return false;
    Sleep(50);
  }
  return true;
}

bool ReadLog(std::string* text, DWORD pid) {
  HWND main = FindTitledDialog(pid, true);
  HWND view = main ? FindLogView(main) : nullptr;
  if (!view) return false;
  DWORD_PTR length = 0;
  // The timeout keeps a hung server from blocking the caller; this message and the next may each
  // take up to 30 seconds. The caller's text is left untouched on failure.
  if (!SendMessageTimeoutA(view, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &length)) return false;
  // WM_GETTEXTLENGTH leaves out the terminator, hence the extra byte. Text added to the log
  // between the two messages is cut off at this size.
  std::vector<char> buffer(length + 1);
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(view, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL,
                           30000, &copied)) {
    return false;
  }
  text->assign(buffer.data(), std::strlen(buffer.data()));
  return true;
}

bool SendCommand(int id, DWORD timeoutMs, DWORD pid) {
  HWND main = FindTitledDialog(pid, true);
  DWORD_PTR result = 0;
  // True means the window handled the message in time; what the command itself achieved is not
  // reported, as the result is ignored.
  return main && SendMessageTimeoutA(main, WM_COMMAND, static_cast<WPARAM>(id), 0, SMTO_NORMAL, timeoutMs, &result);
}

bool Apply(DWORD pid) {
  // Right after start-up the window may exist before its pages do: wait for the Setup page.
  HWND main = nullptr, box = nullptr;
  const DWORD deadline = GetTickCount() + 15000;
  // The box is searched for only once a main window is found, and both are looked up anew each
  // round.
  while (!(main = FindTitledDialog(pid, true)) || !(box = FindControl(main, kBalloonId, "Button"))) {
    if (Expired(deadline)) return false;
    Sleep(50);
  }
  HWND page = GetParent(box);
  // The first click flips the box and the second flips it back. BM_SETCHECK does not notify the
  // parent, so the page is sent BN_CLICKED by hand each time.
  for (int click = 0; click < 2; ++click) {
    const LRESULT checked = SendMessageA(box, BM_GETCHECK, 0, 0);
    SendMessageA(box, BM_SETCHECK, checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(kBalloonId, BN_CLICKED), reinterpret_cast<LPARAM>(box));
  }
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(main, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0, SMTO_NORMAL, 60000, &result) != 0;
}

bool ShowPage(int page, DWORD pid) {
  HWND main = FindTitledDialog(pid, true);
  if (!main) return false;
  DWORD_PTR result = 0;
  // Two things must hold: the message was answered in time, and the property sheet accepted the
  // page number.
  return SendMessageTimeoutA(main, PSM_SETCURSEL, static_cast<WPARAM>(page), 0, SMTO_NORMAL, 10000, &result) != 0 &&
         result != 0;
}

bool Close(double seconds) {
  HWND main = FindMainWindow();
  if (!main) return true;
  // Posted, not sent: a sent message would not return while the quit question is open, and the
  // loop below is what answers it.
  PostMessageA(main, WM_CLOSE, 0, 0);
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  while (FindMainWindow()) {
    // The question may appear some time after WM_CLOSE, so each round looks for it again. It holds
    // no tab control, so FindMainWindow does not take it for the main window.
    if (HWND box = FindQuestionBox()) PostMessageA(box, WM_COMMAND, IDYES, 0);
    if (Expired(deadline)) return false;
    Sleep(50);
  }
  return true;
}

}  // namespace server_window
