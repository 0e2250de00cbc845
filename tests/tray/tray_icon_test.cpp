// The icon in the notification area: adding, tooltip, balloons, hiding, removing, and re-adding.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "tools/server_window/server_window.h"
#include "tray_fixture.h"

using namespace tray_test;

namespace {

// Checks the tray icon from the shell's side: whether it is known, whether it is displayed, and
// whether it comes back after the shell loses it. Each test creates its own tray on the fixture's
// window under the same id, so an icon left behind by one tray would disturb the next. Changes
// that the shell makes in its own time are awaited with PumpUntil, while things that must not
// happen are checked after a fixed PumpFor. Trays built with an older shell version show how the
// same calls behave with fewer features.
class TrayIcon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(WaitForTaskbar()); }

  MainWindow m_main;
};

// Every way a shell says that it lost the icons: the taskbar restarted, or the work area changed.
struct RestartCase {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing.
  void (*signal)(const CSystemTray& tray);
};

const RestartCase kRestarts[] = {
    {"TaskbarCreated", [](const CSystemTray&) { BroadcastTaskbarCreated(); }},
    {"work area changed",
     [](const CSystemTray& tray) {
       // Sent straight to the tray's helper window, so this case does not depend on a broadcast
       // reaching it.
       SendMessageA(tray.GetHelperWnd(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
     }},
};

// Deletes the icon behind the tray's back, as a crashed taskbar does.
void LoseIcon(HWND wnd) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = wnd;
  data.uID = kTrayId;
  // A failed ASSERT leaves only this helper, not the test that called it; the callers' later
  // checks still run.
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
}

TEST_F(TrayIcon, CreateShowsTheIconAndRemoveDeletesIt) {
  ASSERT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));
  CSystemTray tray;
  ASSERT_TRUE(tray.Create(m_main.Hwnd(), kTrayNotify, "", AppIcon(IDI_SMALL), kTrayId));
  EXPECT_TRUE(ShellHasIcon(m_main.Hwnd(), kTrayId));
  EXPECT_TRUE(PumpUntil(WineTrayShowsIcons, 5000));
  EXPECT_EQ(AppIcon(IDI_SMALL), tray.GetIcon());
  EXPECT_EQ(m_main.Hwnd(), tray.GetTargetWnd());

  EXPECT_TRUE(tray.RemoveIcon());
  EXPECT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));
  // The shell forgets the icon at once, but its window may take a moment to disappear.
  EXPECT_TRUE(PumpUntil([] { return !WineTrayShowsIcons(); }, 5000));
  // A second removal has nothing to delete and reports false.
  EXPECT_FALSE(tray.RemoveIcon());
}

TEST_F(TrayIcon, DestroyingTheTrayDeletesTheIcon) {
  {
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(m_main.Hwnd(), kTrayNotify, "", AppIcon(IDI_SMALL), kTrayId));
    ASSERT_TRUE(ShellHasIcon(m_main.Hwnd(), kTrayId));
  }
  // The inner scope has ended, so only the tray's destructor can have deleted the icon.
  EXPECT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));
}

TEST_F(TrayIcon, TooltipFromTheStringTableAndCutToItsRoom) {
  CSystemTray tray;
  ASSERT_TRUE(tray.Create(m_main.Hwnd(), kTrayNotify, "", AppIcon(IDI_SMALL), kTrayId));
  EXPECT_EQ("", tray.GetTooltipText());

  EXPECT_TRUE(tray.SetTooltipText(static_cast<UINT>(IDS_APP_TITLE)));
  EXPECT_EQ(server_window::kAppTitle, tray.GetTooltipText());
  EXPECT_FALSE(tray.SetTooltipText(static_cast<UINT>(4242)));  // no such string: the text stays
  EXPECT_EQ(server_window::kAppTitle, tray.GetTooltipText());

  // The tip holds 128 characters including the terminating zero. 127 characters therefore fit
  // whole, while 128 and 300 are both cut to 127.
  const struct {
    std::string text, kept;
  } cases[] = {
      {"short", "short"},
      {std::string(127, 'x'), std::string(127, 'x')},
      {std::string(128, 'y'), std::string(127, 'y')},
      {std::string(300, 'z'), std::string(127, 'z')},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(tray.SetTooltipText(c.text.c_str()));
    EXPECT_EQ(c.kept, tray.GetTooltipText());
  }
}

TEST_F(TrayIcon, IsAddedAgainWhenTheShellLosesIt) {
  for (const RestartCase& restart : kRestarts) {
    SCOPED_TRACE(restart.name);
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(m_main.Hwnd(), kTrayNotify, "tip", AppIcon(IDI_SMALL), kTrayId));
    LoseIcon(m_main.Hwnd());
    // Proves the icon is really gone; otherwise the check after the signal would pass without any
    // re-adding.
    ASSERT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));

    restart.signal(tray);
    EXPECT_TRUE(PumpUntil([&] { return ShellHasIcon(m_main.Hwnd(), kTrayId); }, 5000));
  }
}

TEST_F(TrayIcon, AHiddenIconStaysHiddenWhenTheShellRestarts) {
  for (const RestartCase& restart : kRestarts) {
    SCOPED_TRACE(restart.name);
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(m_main.Hwnd(), kTrayNotify, "tip", AppIcon(IDI_SMALL), kTrayId));
    ASSERT_TRUE(PumpUntil(WineTrayShowsIcons, 5000));

    EXPECT_TRUE(tray.HideIcon());
    EXPECT_TRUE(tray.IsHidden());
    // Hidden, not removed: the shell still knows the icon but no longer shows it.
    EXPECT_TRUE(ShellHasIcon(m_main.Hwnd(), kTrayId));
    EXPECT_TRUE(PumpUntil([] { return !WineTrayShowsIcons(); }, 5000));
    // Hiding an icon that is already hidden reports false.
    EXPECT_FALSE(tray.HideIcon());

    LoseIcon(m_main.Hwnd());
    restart.signal(tray);
    // Absence cannot be awaited, so the tray gets a fixed time in which it could wrongly add the
    // icon again.
    PumpFor(300);
    EXPECT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));
  }
}

TEST_F(TrayIcon, OlderShellsRemoveTheIconInsteadOfHidingItAndShowNoBalloons) {
  // With shell version 4.0 HideIcon deletes the icon, so ShellHasIcon turns false here, whereas
  // the default tray's hidden icon stays known.
  CSystemTray tray(TrayShell::ForVersion(VER_PLATFORM_WIN32_NT, 4, 0));
  ASSERT_TRUE(tray.Create(m_main.Hwnd(), kTrayNotify, "tip", AppIcon(IDI_SMALL_OLD), kTrayId));
  ASSERT_TRUE(ShellHasIcon(m_main.Hwnd(), kTrayId));
  EXPECT_FALSE(tray.ShowBalloon("text", "title", NIIF_WARNING, 12));

  EXPECT_TRUE(tray.HideIcon());
  EXPECT_TRUE(tray.IsHidden());
  EXPECT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));
  BroadcastTaskbarCreated();
  PumpFor(300);
  EXPECT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));
}

TEST_F(TrayIcon, WithoutANotificationAreaNothingIsShownAndNothingFails) {
  // With version 3.51 Create reports false, yet the tray object stays usable: calls that need the
  // shell return false, while text, icon list and animation still work on the tray's own state.
  CSystemTray tray(TrayShell::ForVersion(VER_PLATFORM_WIN32_NT, 3, 51));
  EXPECT_FALSE(tray.Create(m_main.Hwnd(), kTrayNotify, "tip", AppIcon(IDI_SMALL_OLD), kTrayId));
  EXPECT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));

  EXPECT_FALSE(tray.SetTooltipText("new tip"));
  // The text is kept although SetTooltipText reported that nothing was shown.
  EXPECT_EQ("new tip", tray.GetTooltipText());
  EXPECT_FALSE(tray.ShowBalloon("text", "title", NIIF_WARNING, 12));
  ASSERT_TRUE(tray.SetIconList(AppIcon(IDI_SMALL_OLD), AppIcon(IDI_BUSY_OLD)));
  EXPECT_TRUE(tray.Animate(10, -1));
  EXPECT_TRUE(tray.StopAnimation());
  // The icon passed to the failed Create is still the one that StopAnimation goes back to.
  EXPECT_EQ(AppIcon(IDI_SMALL_OLD), tray.GetIcon());
  EXPECT_FALSE(tray.HideIcon());
  BroadcastTaskbarCreated();
  PumpFor(200);
  EXPECT_FALSE(ShellHasIcon(m_main.Hwnd(), kTrayId));
}

TEST_F(TrayIcon, BalloonAppearsAtTheIcon) {
  CSystemTray tray;
  // A balloon needs an icon to point at, so it is refused before Create and again after
  // RemoveIcon.
  EXPECT_FALSE(tray.ShowBalloon("before the icon", "title", NIIF_WARNING, 12));
  ASSERT_TRUE(tray.Create(m_main.Hwnd(), kTrayNotify, "", AppIcon(IDI_SMALL), kTrayId));
  ASSERT_TRUE(tray.SetTooltipText(static_cast<UINT>(IDS_APP_TITLE)));
  // A balloon still open from earlier would satisfy the check below, so it must go first.
  ASSERT_TRUE(PumpUntil([] { return !ShellShowsBalloon(); }, 20000));

  // More than 400 characters, well over the 256 that the shell's balloon text field holds; the
  // call must still succeed.
  const std::string longText = "NACK received (negative answer from the ECR)!\r\n" + std::string(400, '.');
  EXPECT_TRUE(tray.ShowBalloon(longText.c_str(), tray.GetTooltipText().c_str(), NIIF_WARNING, 12));
  EXPECT_TRUE(PumpUntil(ShellShowsBalloon, 5000));

  tray.RemoveIcon();
  EXPECT_FALSE(tray.ShowBalloon("after the icon", "title", NIIF_WARNING, 12));
}

}  // namespace
