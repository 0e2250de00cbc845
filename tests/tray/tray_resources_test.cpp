// The tray leaves nothing behind: helper window, menus, timer and its icon go with it.
#include <gtest/gtest.h>

#include <vector>

#include "menu_watcher.h"
#include "tray_fixture.h"

using namespace tray_test;

namespace {

class MenuRecordingTray : public CSystemTray {
 public:
  std::vector<HMENU> menus;

 protected:
  void CustomizeMenu(HMENU popup) override { menus.push_back(popup); }
};

// USER and GDI objects of this process, or -1 where the system does not count them (Wine).
long GuiObjects(DWORD kind) {
  SetLastError(0);
  const DWORD count = GetGuiResources(GetCurrentProcess(), kind);
  return count == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED ? -1 : static_cast<long>(count);
}

// One full life of a tray: icon, tooltip, menu twice, double-click, animation, balloon, hide.
void LiveAndDie(HWND* helper, std::vector<HMENU>* menus) {
  MainWindow main;
  MenuRecordingTray tray;
  main.SetTray(&tray);
  ASSERT_TRUE(tray.Create(main.Hwnd(), kTrayNotify, "", AppIcon(IDI_SMALL), kTrayId));
  *helper = tray.GetHelperWnd();
  ASSERT_TRUE(IsWindow(*helper));
  tray.SetTooltipText(static_cast<UINT>(IDS_APP_TITLE));
  {
    MenuWatcher watcher(nullptr, -1);
    SendMessageA(main.Hwnd(), kTrayNotify, kTrayId, MouseMessage(WM_RBUTTONUP));
    SendMessageA(main.Hwnd(), kTrayNotify, kTrayId, MouseMessage(WM_RBUTTONUP));
    EXPECT_EQ(2, watcher.MenusSeen());
  }
  SendMessageA(main.Hwnd(), kTrayNotify, kTrayId, MouseMessage(WM_LBUTTONDBLCLK));
  tray.SetIconList(AppIcon(IDI_SMALL), AppIcon(IDI_BUSY));
  tray.Animate(10, -1);
  PumpFor(100);
  tray.ShowBalloon("text", "title", 2, 1);
  tray.HideIcon();
  *menus = tray.menus;
  // Destroyed with the animation still running.
}

TEST(TrayResources, NothingOutlivesTheTray) {
  ASSERT_TRUE(WaitForTaskbar());
  {
    HWND helper = nullptr;
    std::vector<HMENU> menus;
    LiveAndDie(&helper, &menus);  // warms up classes and system caches before counting
  }
  const long userBefore = GuiObjects(GR_USEROBJECTS);
  const long gdiBefore = GuiObjects(GR_GDIOBJECTS);

  HWND helper = nullptr;
  std::vector<HMENU> menus;
  LiveAndDie(&helper, &menus);
  PumpFor(100);

  EXPECT_FALSE(IsWindow(helper));
  ASSERT_EQ(2u, menus.size());
  for (HMENU menu : menus) EXPECT_FALSE(IsMenu(menu));
  if (userBefore >= 0) {
    EXPECT_EQ(userBefore, GuiObjects(GR_USEROBJECTS));
  }
  if (gdiBefore >= 0) {
    EXPECT_EQ(gdiBefore, GuiObjects(GR_GDIOBJECTS));
  }
}

}  // namespace
