// Drives a running server from outside, as the demo and the out-of-process tests need:
//   server_remote wait [seconds]   waits until the main window exists (exit 0) or times out (exit 1)
//   server_remote log              prints the text of the log view
//   server_remote close [seconds]  asks the window to close, answers the quit question Yes,
//                                  and waits until the window is gone (exit 0) or times out (exit 1)
//   server_remote command N        sends command N (32772 Start, 32773 Stop, 32784 Restart) and
//                                  returns once the window has handled it
//   server_remote apply            marks the Setup page changed (the balloon box clicked twice, so
//                                  its value stays) and presses Apply
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kTitle[] = "Ostrel Fiscal Printer Server v1.1";
const int kLogViewId = 1004;
const int kBalloonId = 1012;

bool HasChildOfClass(HWND parent, const char* className) {
  struct Search {
    const char* name;
    bool found;
  } search = {className, false};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        char cls[64] = {};
        GetClassNameA(child, cls, sizeof(cls));
        if (lstrcmpiA(cls, s->name) == 0) s->found = true;
        return !s->found;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The main window is the top-level dialog with the app title that holds a tab control; a message
// box carries the same caption, so the tab control tells them apart.
HWND FindMainWindow() {
  HWND found = nullptr;
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", kTitle); w; w = FindWindowExA(nullptr, w, "#32770", kTitle)) {
    if (HasChildOfClass(w, "SysTabControl32")) found = w;
  }
  return found;
}

// A message box with the app title: a dialog without a tab control, but with a Yes button.
HWND FindQuestionBox() {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", kTitle); w; w = FindWindowExA(nullptr, w, "#32770", kTitle)) {
    if (!HasChildOfClass(w, "SysTabControl32") && GetDlgItem(w, IDYES)) return w;
  }
  return nullptr;
}

// A descendant of main with the control number id whose class starts with classPrefix.
HWND FindControl(HWND main, int id, const char* classPrefix) {
  struct Search {
    int id;
    const char* prefix;
    HWND found;
  } search = {id, classPrefix, nullptr};
  EnumChildWindows(
      main,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetDlgCtrlID(child) != s->id) return TRUE;
        char cls[64] = {};
        GetClassNameA(child, cls, sizeof(cls));
        if (_strnicmp(cls, s->prefix, std::strlen(s->prefix)) != 0) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindLogView(HWND main) { return FindControl(main, kLogViewId, "RICHEDIT"); }

bool WaitFor(double seconds, HWND (*probe)(), bool wantPresent) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  for (;;) {
    if ((probe() != nullptr) == wantPresent) return true;
    if (static_cast<LONG>(GetTickCount() - deadline) > 0) return false;
    Sleep(50);
  }
}

int PrintLog() {
  HWND main = FindMainWindow();
  HWND view = main ? FindLogView(main) : nullptr;
  if (!view) {
    std::fprintf(stderr, "server_remote: no log view found\n");
    return 1;
  }
  const LRESULT length = SendMessageA(view, WM_GETTEXTLENGTH, 0, 0);
  std::vector<char> text(static_cast<size_t>(length) + 1);
  SendMessageA(view, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  std::fwrite(text.data(), 1, std::strlen(text.data()), stdout);
  return 0;
}

int Close(double seconds) {
  HWND main = FindMainWindow();
  if (!main) return 0;
  PostMessageA(main, WM_CLOSE, 0, 0);
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  while (FindMainWindow()) {
    if (HWND box = FindQuestionBox()) PostMessageA(box, WM_COMMAND, IDYES, 0);
    if (static_cast<LONG>(GetTickCount() - deadline) > 0) return 1;
    Sleep(50);
  }
  return 0;
}

int SendCommand(int id) {
  HWND main = FindMainWindow();
  if (!main) return 1;
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(main, WM_COMMAND, static_cast<WPARAM>(id), 0, SMTO_NORMAL, 60000, &result) ? 0 : 1;
}

int Apply() {
  HWND main = FindMainWindow();
  HWND box = main ? FindControl(main, kBalloonId, "Button") : nullptr;
  if (!box) return 1;
  HWND page = GetParent(box);
  for (int click = 0; click < 2; ++click) {
    const LRESULT checked = SendMessageA(box, BM_GETCHECK, 0, 0);
    SendMessageA(box, BM_SETCHECK, checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(kBalloonId, BN_CLICKED), reinterpret_cast<LPARAM>(box));
  }
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(main, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0, SMTO_NORMAL, 60000, &result) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
  if (command == "wait") return WaitFor(seconds, FindMainWindow, true) ? 0 : 1;
  if (command == "log") return PrintLog();
  if (command == "close") return Close(seconds);
  if (command == "command" && argc > 2) return SendCommand(std::atoi(argv[2]));
  if (command == "apply") return Apply();
  std::fprintf(stderr, "usage: server_remote wait|log|close [seconds] | command N | apply\n");
  return 2;
}
