// The icon's mouse events: the popup menu with its default item and hook, and the double-click.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "menu_watcher.h"
#include "support/menu_probe.h"
#include "tray_fixture.h"

using namespace tray_test;
using testing_support::MenuItems;
using testing_support::MenuItemState;

namespace {

// Greys Start while scanning runs and Stop while it does not, as the server's tray does.
class GreyingTray : public CSystemTray {
 public:
  bool scanning = false;
  // Atomic because the hook writes it on the thread that opens the menu and the watcher's thread
  // reads it.
  std::atomic<HMENU> shownMenu{nullptr};
  // Handles are kept for comparison only; the menus may be destroyed by the time a test looks at
  // them.
  std::vector<HMENU> hookedMenus;

 protected:
  void CustomizeMenu(HMENU popup) override {
    hookedMenus.push_back(popup);
    // With scanning true ID_START is greyed, with false ID_STOP; the other items stay as loaded.
    EnableMenuItem(popup, scanning ? ID_START : ID_STOP, MF_BYCOMMAND | MF_GRAYED);
    shownMenu = popup;
  }
};

class TrayMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(WaitForTaskbar()); }

  void SetUp() override {
    // The window drops tray notifications until it knows the tray, so this comes before any click.
    m_main.SetTray(&m_tray);
    ASSERT_TRUE(m_tray.Create(m_main.Hwnd(), kTrayNotify, "tip",
                              AppIcon(IDI_SMALL), kTrayId));
  }

  // The shell's message for a mouse event on the icon.
  LRESULT Click(UINT mouseMessage, UINT id = kTrayId) {
    // SendMessageA returns only when the notification is handled, so a click that opens a menu
    // returns after that menu has closed.
    return SendMessageA(m_main.Hwnd(), kTrayNotify, id, MouseMessage(mouseMessage));
  }

  // Declared before the tray, so the tray is destroyed first, while its window still exists.
  MainWindow m_main;
  GreyingTray m_tray;
};

TEST_F(TrayMenu, RightClickShowsTheMenuAsTheHookLeftIt) {
  const struct {
    bool scanning;
    UINT greyed;
  } cases[] = {{true, ID_START}, {false, ID_STOP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scanning ? "scanning" : "idle");
    m_tray.scanning = c.scanning;
    std::vector<MenuItemState> shown;
    {
      // The items are read on the watcher's thread while the menu is open, because the handle is
      // dead afterwards. The closing brace joins that thread before shown is used.
      MenuWatcher watcher([&](HWND) { shown = MenuItems(m_tray.shownMenu); }, -1);
      EXPECT_EQ(1, Click(WM_RBUTTONUP));
      EXPECT_EQ(1, watcher.MenusSeen());
    }
    const UINT order[] = {ID_RESTORE, ID_START, ID_STOP, ID_RESTART, ID_ABOUT, ID_EXIT};
    // Must stop the test on a mismatch, since the loop indexes order with shown's size.
    ASSERT_EQ(6u, shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(order[i], shown[i].id);
      EXPECT_EQ(order[i] == c.greyed, shown[i].grayed) << "item " << order[i];
      EXPECT_EQ(order[i] == ID_RESTORE, shown[i].isDefault) << "item " << order[i];
    }
  }
  // The hook ran once per opening, each time on a freshly loaded menu.
  ASSERT_EQ(2u, m_tray.hookedMenus.size());
  // The handles no longer name menus, so the tray destroyed each popup after use.
  EXPECT_FALSE(IsMenu(m_tray.hookedMenus[0]));
  EXPECT_FALSE(IsMenu(m_tray.hookedMenus[1]));
  // Escape closed both menus, and a cancelled menu sends no command.
  EXPECT_TRUE(m_main.Commands().empty());
}

TEST_F(TrayMenu, TheChosenItemGoesToTheTargetWindowFollowedByAnEmptyMessage) {
  MainWindow other;
  const struct {
    HWND target;
    int downPresses;
    UINT command;
  } cases[] = {
      {nullptr, 1, ID_RESTORE},  // nullptr: the notify window, the target by default
      {other.Hwnd(), 2, ID_START},
  };
  for (const auto& c : cases) {
    MainWindow& receiver = c.target ? other : m_main;
    // The target stays set for later cases, so the default target has to be tested first.
    if (c.target) m_tray.SetTargetWnd(c.target);
    // Counts are compared with their earlier values, so a case does not depend on what the
    // receiver got before.
    const size_t before = receiver.Commands().size();
    const int nullsBefore = receiver.NullMessages();
    {
      // The first Down selects the first item: one press and Enter choose ID_RESTORE, two choose
      // ID_START.
      MenuWatcher watcher(nullptr, c.downPresses);
      EXPECT_EQ(1, Click(WM_RBUTTONUP));
    }
    // The empty message follows the command, so once it is counted the command must have arrived
    // too.
    EXPECT_TRUE(PumpUntil([&] { return receiver.NullMessages() > nullsBefore; }, 5000));
    ASSERT_EQ(before + 1, receiver.Commands().size());
    EXPECT_EQ(c.command, receiver.Commands().back());
  }
}

TEST_F(TrayMenu, DoubleClickPostsTheDefaultCommand) {
  MenuWatcher watcher(nullptr, -1);  // closes any menu that wrongly opens
  EXPECT_EQ(1, Click(WM_LBUTTONDBLCLK));
  // The command is posted, not sent, so it arrives only when messages are pumped.
  EXPECT_TRUE(PumpUntil([&] { return !m_main.Commands().empty(); }, 5000));
  ASSERT_EQ(1u, m_main.Commands().size());
  EXPECT_EQ(static_cast<UINT>(ID_RESTORE), m_main.Commands()[0]);
  EXPECT_EQ(0, watcher.MenusSeen());
  // The default command is found without running the menu hook.
  EXPECT_TRUE(m_tray.hookedMenus.empty());
}

TEST_F(TrayMenu, OtherMouseEventsAndOtherIconsDoNothing) {
  MenuWatcher watcher(nullptr, -1);
  const struct {
    UINT id, message;
  } cases[] = {
      {kTrayId, WM_LBUTTONUP},     {kTrayId, WM_LBUTTONDOWN}, {kTrayId, WM_RBUTTONDOWN},
      {kTrayId, WM_MOUSEMOVE},     {kTrayId, WM_MBUTTONUP},   {kTrayId + 1, WM_RBUTTONUP},
      {kTrayId + 1, WM_LBUTTONDBLCLK},
  };
  // The last two cases use events that do act on the tray's own icon, so only the id can make them
  // return 0.
  for (const auto& c : cases) EXPECT_EQ(0, Click(c.message, c.id)) << c.id << " " << c.message;
  // Leaves time for a posted command or a late menu to show up before the checks for nothing.
  PumpFor(300);
  EXPECT_TRUE(m_main.Commands().empty());
  EXPECT_EQ(0, m_main.NullMessages());
  EXPECT_EQ(0, watcher.MenusSeen());
  EXPECT_TRUE(m_tray.hookedMenus.empty());
}

TEST_F(TrayMenu, AnIconWithoutAMenuResourceOpensNothing) {
  GreyingTray tray;
  const UINT noMenu = 4242;
  MainWindow main;
  main.SetTray(&tray);
  // Create accepts a null icon, and the missing menu does not make it fail; it matters only on a
  // click.
  ASSERT_TRUE(tray.Create(main.Hwnd(), kTrayNotify, "", nullptr, noMenu));
  MenuWatcher watcher(nullptr, -1);
  EXPECT_EQ(0, SendMessageA(main.Hwnd(), kTrayNotify, noMenu, MouseMessage(WM_RBUTTONUP)));
  // Without a menu there is no default item either, so the double-click has no command to post.
  EXPECT_EQ(0, SendMessageA(main.Hwnd(), kTrayNotify, noMenu, MouseMessage(WM_LBUTTONDBLCLK)));
  PumpFor(300);
  EXPECT_TRUE(main.Commands().empty());
  EXPECT_TRUE(tray.hookedMenus.empty());
  EXPECT_EQ(0, watcher.MenusSeen());
}

}  // namespace
