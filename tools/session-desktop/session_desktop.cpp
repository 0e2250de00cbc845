// Keeps a test session's Wine desktop alive: while a program of the session is connected to it,
// the desktop is not torn down when a test program ends, so the next one does not wait for a
// new desktop process (about a second per test program start). Ended with the session's wineserver.
#include <windows.h>

namespace {

LRESULT CALLBACK KeeperProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hWnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &KeeperProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "FiscalServerSessionDesktop";
  if (!RegisterClassA(&windowClass)) return 1;
  // A message-only window: it connects this thread to the desktop and is never seen.
  if (!CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr)) {
    return 1;
  }
  // The program's own loop, not a wait for a condition: it runs until the session ends it.
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
