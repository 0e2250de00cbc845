// The menu watcher: finds the popup menu window, reports it, and presses keys in it.
#include "menu_watcher.h"

#include "support/menu_probe.h"
#include "tools/test_kit/wait.h"

namespace tray_test {

using testing_support::ShownMenu;

namespace {

// Polls for an open popup menu on a second thread, counts it, hands it to the callback and then
// posts the keys that close it. Posted keys wait in the queue of the thread that runs the menu.
void Press(HWND menu, WPARAM key) {
  PostMessageA(menu, WM_KEYDOWN, key, 0);
  PostMessageA(menu, WM_KEYUP, key, 0);
}

}  // namespace

MenuWatcher::MenuWatcher(std::function<void(HWND)> onShown, int downPresses)
    : m_onShown(std::move(onShown)), m_downPresses(downPresses), m_thread([this] { Run(); }) {}

MenuWatcher::~MenuWatcher() {
  m_stop = true;
  m_thread.join();
}

void MenuWatcher::Run() {
  while (!m_stop) {
    HWND menu = ShownMenu();
    if (!menu) {
      Sleep(10);
      continue;
    }
    ++m_seen;
    if (m_onShown) m_onShown(menu);
    if (m_downPresses < 0) {
      Press(menu, VK_ESCAPE);
    } else {
      for (int i = 0; i < m_downPresses; ++i) Press(menu, VK_DOWN);
      Press(menu, VK_RETURN);
    }
    // Without this wait the next pass would find the same menu still open and count it twice.
    testing_support::WaitUntil("the pressed menu to close", [menu] { return ShownMenu() != menu; }, 5000, 10);
  }
}

}  // namespace tray_test
