// Watches for the popup menu from a thread of its own: TrackPopupMenu blocks the thread that opens it.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace tray_test {

class MenuWatcher {
 public:
  // onShown runs on the watcher's thread with each menu window that appears; then the menu is
  // closed by pressing Down downPresses times and Enter, or Escape when downPresses is negative.
  MenuWatcher(std::function<void(HWND menuWnd)> onShown, int downPresses);
  ~MenuWatcher();
  MenuWatcher(const MenuWatcher&) = delete;
  MenuWatcher& operator=(const MenuWatcher&) = delete;

  int MenusSeen() const { return m_seen; }

 private:
  void Run();

  std::function<void(HWND)> m_onShown;
  int m_downPresses;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_seen{0};
  std::thread m_thread;
};

}  // namespace tray_test
