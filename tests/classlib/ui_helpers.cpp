// Helpers for tests of modal windows: finding, pressing and closing them from helper threads.
#include "ui_helpers.h"

#include <vector>

namespace classlib_tests {

namespace {

struct Search {
  const char* caption;
  HWND found;
};

BOOL CALLBACK FindCaption(HWND hwnd, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(hwnd)) return TRUE;
  if (WindowText(hwnd) == search->caption) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::string WindowText(HWND hwnd) {
  char text[512] = {};
  GetWindowTextA(hwnd, text, sizeof(text));
  return text;
}

HWND WaitForDialog(const char* caption, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    Search search{caption, nullptr};
    EnumWindows(&FindCaption, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    Sleep(20);
  }
}

DialogActor::DialogActor(std::string caption, std::function<void(HWND)> action)
    : m_caption(std::move(caption)), m_action(std::move(action)) {
  m_thread = std::thread([this] {
    HWND dialog = WaitForDialog(m_caption.c_str());
    if (!dialog) return;
    m_found = true;
    m_action(dialog);
    // Whatever the action did: the dialog must not outlive the test.
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(20);
    if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
}

DialogActor::~DialogActor() { m_thread.join(); }

Watchdog::Watchdog(std::string caption, DWORD timeoutMs)
    : m_caption(std::move(caption)), m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  m_thread = std::thread([this, timeoutMs] {
    if (WaitForSingleObject(m_done, timeoutMs) == WAIT_OBJECT_0) return;
    HWND window = WaitForDialog(m_caption.c_str(), 0);
    if (window) {
      m_fired = true;
      PostMessageA(window, WM_CLOSE, 0, 0);
    }
  });
}

Watchdog::~Watchdog() {
  SetEvent(m_done);
  m_thread.join();
  CloseHandle(m_done);
}

void PumpMessages(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  } while (GetTickCount() - start < ms);
}

}  // namespace classlib_tests
