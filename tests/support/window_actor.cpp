// Finding, pressing and closing modal windows of this process from helper threads.
#include "support/window_actor.h"

#include "tools/test_kit/wait.h"

namespace testing_support {

namespace {

struct CaptionSearch {
  const std::string* caption;
  HWND found;
};

// A window's caption read without sending it a message: the thread that owns the window may be
// waiting for the thread that asks.
std::string CaptionOf(HWND hwnd) {
  wchar_t wide[512] = {};
  const int length = InternalGetWindowText(hwnd, wide, 512);
  char text[1024] = {};
  if (length > 0) WideCharToMultiByte(CP_ACP, 0, wide, length, text, sizeof(text) - 1, nullptr, nullptr);
  return text;
}

BOOL CALLBACK MatchCaption(HWND hwnd, LPARAM lParam) {
  CaptionSearch* search = reinterpret_cast<CaptionSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(hwnd) && CaptionOf(hwnd) == *search->caption) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND WaitForWindow(const std::string& caption, DWORD timeoutMs, const char* file, int line) {
  CaptionSearch search{&caption, nullptr};
  const std::string what = "a window captioned \"" + caption + "\"";
  WaitUntil(
      what,
      [&search] {
        EnumWindows(&MatchCaption, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs, 15, file, line);
  return search.found;
}

WindowActor::WindowActor(std::string caption, std::function<void(HWND)> action, DWORD waitMs)
    : m_thread([this, caption, action, waitMs] {
        HWND window = WaitForWindow(caption, waitMs);
        if (!window) return;
        m_found = true;
        action(window);
        // Whatever the action did, the window must not outlive the test.
        if (!WaitUntil("the window to close after the action", [window] { return !IsWindow(window); }, 3000))
          PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
      }) {}

WindowActor::~WindowActor() { m_thread.join(); }

Watchdog::Watchdog(std::string caption, DWORD timeoutMs)
    : m_caption(std::move(caption)), m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  m_thread = std::thread([this, timeoutMs] {
    if (WaitForSingleObject(m_done, timeoutMs) == WAIT_OBJECT_0) return;
    HWND window = WaitForWindow(m_caption, 0);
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

}  // namespace testing_support
