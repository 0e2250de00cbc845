// Hiding the main window into the tray and bringing it back, with the caption rectangle's flight.
#include <gtest/gtest.h>

#include <vector>

#include "tray_fixture.h"

using namespace tray_test;

namespace {

// The taskbar shows a button for a visible top-level window that is no tool window and either
// has no owner or asks for a button.
bool HasTaskbarButton(HWND wnd) {
  const LONG_PTR exStyle = GetWindowLongPtrA(wnd, GWL_EXSTYLE);
  // The tool window style is tested first, so it wins over WS_EX_APPWINDOW when a window has both.
  if (!IsWindowVisible(wnd) || (exStyle & WS_EX_TOOLWINDOW)) return false;
  return GetWindow(wnd, GW_OWNER) == nullptr || (exStyle & WS_EX_APPWINDOW);
}

// Stands in for the system's animation setting and records each flight of the caption.
class RecordingTray : public CSystemTray {
 public:
  struct Flight {
    HWND wnd;
    RECT from, to;
  };
  // Off unless a test turns it on, so by default only a forced call should fly.
  bool animationSetting = false;
  std::vector<Flight> flights;

 protected:
  bool SystemAnimatesWindows() const override { return animationSetting; }
  // Does not call the base class, so a flight is only recorded and nothing is drawn.
  void DrawCaptionAnimation(HWND wnd, const RECT& from, const RECT& to) override {
    flights.push_back({wnd, from, to});
  }
};

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

class TrayWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(WaitForTaskbar()); }

  MainWindow m_main;
  MainWindow m_other;
};

TEST_F(TrayWindow, HideTakesWindowAndButtonAwayRestoreBringsThemBackInFront) {
  const struct {
    const char* name;
    int show;
  } cases[] = {{"normal", SW_SHOWNORMAL}, {"maximised", SW_SHOWMAXIMIZED}, {"minimised", SW_SHOWMINIMIZED}};
  CSystemTray tray;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND wnd = m_main.Hwnd();
    ShowWindow(wnd, c.show);
    // The other window takes the foreground first; otherwise the foreground check after the
    // restore could pass merely because this window had never lost it.
    ShowWindow(m_other.Hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(m_other.Hwnd());
    PumpFor(50);
    ASSERT_TRUE(HasTaskbarButton(wnd));

    EXPECT_TRUE(tray.HideToTray(wnd));
    PumpFor(50);
    EXPECT_FALSE(IsWindowVisible(wnd));
    EXPECT_FALSE(HasTaskbarButton(wnd));

    EXPECT_TRUE(tray.RestoreFromTray(wnd));
    PumpFor(50);
    EXPECT_TRUE(IsWindowVisible(wnd));
    EXPECT_TRUE(HasTaskbarButton(wnd));
    EXPECT_FALSE(IsIconic(wnd));
    // Only the maximised state survives the trip: a window hidden while minimised has to come back
    // at normal size, neither iconic nor zoomed.
    EXPECT_EQ(c.show == SW_SHOWMAXIMIZED, IsZoomed(wnd) != FALSE);
    EXPECT_EQ(wnd, GetForegroundWindow());
    EXPECT_EQ(wnd, GetActiveWindow());
    ShowWindow(wnd, SW_HIDE);
    // SW_RESTORE clears a maximised state left by this case, and the hide after it makes the next
    // case start from a hidden window of normal size.
    ShowWindow(wnd, SW_RESTORE);
    ShowWindow(wnd, SW_HIDE);
  }
}

TEST_F(TrayWindow, TheCaptionFliesWhenTheSystemAnimatesOrWhenForced) {
  const struct {
    bool setting, forced, flies;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
  const HWND wnd = m_main.Hwnd();
  ShowWindow(wnd, SW_SHOWNORMAL);
  RECT window = {};
  // Taken once, before the first hide. Every case compares with it, so each restore must also put
  // the window back in the same place.
  ASSERT_TRUE(GetWindowRect(wnd, &window));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", forced " << c.forced);
    // A new tray for each case starts with no flights, so the count of two below covers just this
    // hide and this restore.
    RecordingTray tray;
    tray.animationSetting = c.setting;
    ASSERT_TRUE(tray.HideToTray(wnd, c.forced));
    ASSERT_TRUE(tray.RestoreFromTray(wnd, c.forced));
    if (!c.flies) {
      EXPECT_TRUE(tray.flights.empty());
      continue;
    }
    ASSERT_EQ(2u, tray.flights.size());
    // The test does not know where the tray lies. It takes the end of the first flight, checks
    // that it is a real rectangle other than the window's, and expects the second flight to start
    // there.
    const RECT& trayRect = tray.flights[0].to;
    EXPECT_FALSE(IsRectEmpty(&trayRect));
    EXPECT_FALSE(SameRect(window, trayRect));
    EXPECT_TRUE(SameRect(window, tray.flights[0].from));   // hide: from the window to the tray
    EXPECT_TRUE(SameRect(trayRect, tray.flights[1].from));  // restore: back from the tray
    EXPECT_TRUE(SameRect(window, tray.flights[1].to));
    EXPECT_EQ(wnd, tray.flights[0].wnd);
  }
}

TEST_F(TrayWindow, AMinimisedWindowHidesWithoutAFlight) {
  RecordingTray tray;
  // With the setting on, a window of normal size would fly even unforced, so an empty list here is
  // due to the minimised state.
  tray.animationSetting = true;
  ShowWindow(m_main.Hwnd(), SW_SHOWMINIMIZED);
  EXPECT_TRUE(tray.HideToTray(m_main.Hwnd()));
  EXPECT_FALSE(IsWindowVisible(m_main.Hwnd()));
  EXPECT_TRUE(tray.flights.empty());
}

TEST_F(TrayWindow, NoWindowNoAction) {
  CSystemTray tray;
  EXPECT_FALSE(tray.HideToTray(nullptr));
  EXPECT_FALSE(tray.RestoreFromTray(nullptr));
}

}  // namespace
