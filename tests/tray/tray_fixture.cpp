// Helpers of the tray tests: the stand-in main window, the pump and the looks at the shell.
#include "tray_fixture.h"

#include <commctrl.h>
#include <shellapi.h>

namespace tray_test {

namespace {

// Gives the tray tests a real window to notify and ways to ask the shell what it shows. Messages
// reach the MainWindow object through a pointer kept in the window's user data; from there they go
// to the tray or are recorded. The shell checks use Shell_NotifyIconA and window searches instead
// of the tray's own state, so they can contradict it.
constexpr char kMainClass[] = "TrayTestMain";

ATOM RegisterMainClass(WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kMainClass;
  return RegisterClassA(&wc);
}

BOOL CALLBACK FindBalloon(HWND wnd, LPARAM lParam) {
  DWORD process = 0;
  GetWindowThreadProcessId(wnd, &process);
  char name[64] = {};
  GetClassNameA(wnd, name, sizeof(name));
  // Tooltips of the test's own process do not count, only a visible one of another process.
  if (process != GetCurrentProcessId() && IsWindowVisible(wnd) && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0) {
    *reinterpret_cast<bool*>(lParam) = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

MainWindow::MainWindow() {
  // A class name can be registered only once per process, so the static keeps the result for later
  // windows.
  static const ATOM mainClass = RegisterMainClass(&MainWindow::Proc);
  if (!mainClass) return;
  m_wnd = CreateWindowExA(0, kMainClass, "Tray test", WS_OVERLAPPEDWINDOW, 200, 150, 320, 200, nullptr, nullptr,
                          GetModuleHandleA(nullptr), this);
}

MainWindow::~MainWindow() {
  if (m_wnd) DestroyWindow(m_wnd);
}

LRESULT CALLBACK MainWindow::Proc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE brings the this pointer given to CreateWindowExA. Messages that arrive before it,
  // such as WM_GETMINMAXINFO, find no pointer and get default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (self) {
    switch (message) {
      case kTrayNotify:
        return self->m_tray ? self->m_tray->OnTrayNotification(wParam, lParam) : 0;
      case WM_COMMAND:
        self->m_commands.push_back(LOWORD(wParam));
        return 0;
      case WM_NULL:
        ++self->m_nullMessages;
        return 0;
      // Later messages must not reach the object, which may be in its destructor.
      case WM_NCDESTROY:
        SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
        break;
      default:
        break;
    }
  }
  return DefWindowProcA(wnd, message, wParam, lParam);
}

void PumpFor(DWORD ms) { PumpUntil(nullptr, ms); }

bool WaitForTaskbar() {
  static MainWindow first;  // the window whose creation starts Wine's shell
  return PumpUntil("Wine's taskbar (Shell_TrayWnd)", [] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; },
                   20000);
}

bool ShellHasIcon(HWND wnd, UINT id) {
  NOTIFYICONDATAA data = {};
  // No uFlags are set, so the NIM_MODIFY below changes nothing and only its result matters.
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = wnd;
  data.uID = id;
  return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

bool WineTrayShowsIcons() {
  HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
  return tray && IsWindowVisible(tray);
}

bool ShellShowsBalloon() {
  bool found = false;
  EnumWindows(&FindBalloon, reinterpret_cast<LPARAM>(&found));
  return found;
}

void BroadcastTaskbarCreated() {
  DWORD_PTR result = 0;
  // The send waits for the receivers, but the timeout keeps an unresponsive window from blocking
  // the test for good.
  SendMessageTimeoutA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                      &result);
}

}  // namespace tray_test
