// Looking at windows, boxes, menus and icons from a helper thread.
#include "window_probe.h"

#include <cstring>

namespace ui_main_test {

namespace {

// Finds and reads this process's windows from a thread that does not own them. The searches pass
// over other processes, so a second program with the same caption is not mistaken for the one
// under test. WaitForWindow polls such a search until it succeeds or time runs out, and keys are
// posted so that the owning thread's message loop handles them.
bool OfThisProcess(HWND hwnd) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  return process == GetCurrentProcessId();
}

// The first top-level dialog of this process captioned kTitle that has (or lacks) a tab control.
HWND FindTitled(bool withTabs) { return server_window::FindTitledDialog(GetCurrentProcessId(), withTabs); }

}  // namespace

HWND FindMainSheet() { return FindTitled(true); }

HWND FindTitleBox() {
  HWND box = FindTitled(false);
  return box && IsWindowVisible(box) ? box : nullptr;
}

HWND FindCaption(const char* caption) {
  for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, caption); w; w = FindWindowExA(nullptr, w, nullptr, caption))
    if (OfThisProcess(w) && IsWindowVisible(w)) return w;
  return nullptr;
}

HWND WaitForWindow(const std::function<HWND()>& find, DWORD timeoutMs, const std::string& what, const char* file,
                   int line) {
  HWND found = nullptr;
  WaitUntil(what, [&] { return (found = find()) != nullptr; }, timeoutMs, 20, file, line);
  return found;
}

void PressKey(HWND hwnd, WPARAM key) {
  PostMessageA(hwnd, WM_KEYDOWN, key, 1);
  // The value describes a release: repeat count 1 in the low bits, and the two top bits for a key
  // that was down and is now going up.
  PostMessageA(hwnd, WM_KEYUP, key, 0xC0000001);
}

void TypeKey(HWND window, WORD key) {
  SetForegroundWindow(window);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

HWND FocusOfThreadOf(HWND wnd) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(wnd, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::vector<DWORD> IconPixels(HICON icon) {
  std::vector<DWORD> pixels(16 * 16, 0);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 16;
  // A negative height puts the top row first in memory.
  info.bmiHeader.biHeight = -16;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc || !bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return {};
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 16, 16};
  // Transparent parts keep this white, so equal icons give equal pixels.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
  GdiFlush();
  std::memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

}  // namespace ui_main_test
