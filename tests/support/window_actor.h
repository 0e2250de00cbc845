// Modal windows of this process seen from a helper thread: found by caption, acted on, closed.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

// The first visible top-level window of this process captioned caption, waited for up to
// timeoutMs; nullptr when none came. Captions are read without sending the window a message.
HWND WaitForWindow(const std::string& caption, DWORD timeoutMs = 15000, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE());

// Runs action on a helper thread with the first visible window of this process captioned
// caption, waited for up to waitMs; when the window is still there a while after the action, it
// is sent IDCANCEL. Joined at destruction. For dialogs that code under test opens modally.
class WindowActor {
 public:
  WindowActor(std::string caption, std::function<void(HWND)> action, DWORD waitMs = 15000);
  ~WindowActor();
  WindowActor(const WindowActor&) = delete;
  WindowActor& operator=(const WindowActor&) = delete;

  bool Found() const { return m_found; }

 private:
  std::atomic<bool> m_found{false};
  std::thread m_thread;
};

// Closes the top-level window with this caption by posting WM_CLOSE when it exists after
// timeoutMs, so a modal run that a test failed to end ends all the same. Cancelled at destruction.
class Watchdog {
 public:
  explicit Watchdog(std::string caption, DWORD timeoutMs = 60000);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  bool Fired() const { return m_fired; }

 private:
  std::string m_caption;
  HANDLE m_done;
  std::atomic<bool> m_fired{false};
  std::thread m_thread;
};

}  // namespace testing_support
