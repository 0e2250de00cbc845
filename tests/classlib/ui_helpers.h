// Helpers for tests of modal windows: finding and pressing them from a helper thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/window_text.h"

namespace classlib_tests {

// A top-level dialog window of this process with this caption, waited for up to timeoutMs;
// nullptr when none came.
HWND WaitForDialog(const char* caption, DWORD timeoutMs = 15000);

using testing_support::WindowText;

// Runs an action on a helper thread against the first dialog with this caption, then makes sure
// the dialog goes away: whatever the action did, the dialog is sent IDCANCEL if it still exists
// after it. Joined at destruction, so a test always ends.
class DialogActor {
 public:
  DialogActor(std::string caption, std::function<void(HWND)> action);
  ~DialogActor();
  DialogActor(const DialogActor&) = delete;
  DialogActor& operator=(const DialogActor&) = delete;

  bool Found() const { return m_found; }

 private:
  std::string m_caption;
  std::function<void(HWND)> m_action;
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

}  // namespace classlib_tests
