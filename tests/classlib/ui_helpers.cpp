// Helpers for tests of modal windows: finding, pressing and closing them from helper threads.
#include "ui_helpers.h"

#include <vector>

namespace classlib_tests {

namespace {

// Finds visible top-level windows of this process by exact caption, and builds two kinds of helper
// thread on that search. EnumWindows hands window after window to FindCaption, with a Search
// passed through LPARAM that carries the caption in and the handle out. DialogActor acts on the
// window it finds, Watchdog closes one that outlasts its time limit, and both join their thread in
// the destructor.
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
    // FALSE ends the enumeration, so the first match wins; TRUE above moves on to the next window.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND WaitForDialog(const char* caption, DWORD timeoutMs) {
  Search search{caption, nullptr};
  testing_support::WaitUntil(
      [&search] {
        EnumWindows(&FindCaption, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

DialogActor::DialogActor(std::string caption, std::function<void(HWND)> action)
    : m_caption(std::move(caption)), m_action(std::move(action)) {
  m_thread = std::thread([this] {
    HWND dialog = WaitForDialog(m_caption.c_str());
    if (!dialog) return;
    m_found = true;
    m_action(dialog);
    // Whatever the action did: the dialog must not outlive the test.
    testing_support::WaitUntil([dialog] { return !IsWindow(dialog); }, 2000);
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
  // Set before the join, or the destructor would wait out the rest of timeoutMs. The handle is
  // closed last because the thread waits on it.
  SetEvent(m_done);
  m_thread.join();
  CloseHandle(m_done);
}

}  // namespace classlib_tests
