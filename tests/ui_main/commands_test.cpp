// Start, Stop and Restart reach run control from every source; the tray menu greys by the running
// flag; the window's destruction ends scanning and hides the tray icon.
#include <gtest/gtest.h>

#include "engine/engine_globals.h"
#include "res/resource.h"
#include "sheet_fixture.h"
#include "ui/server_tray.h"
#include "window_probe.h"

using namespace ui_main_test;

namespace {

using Calls = std::vector<std::string>;

TEST(MainSheetCommands, SetupPageButtonsAndTrayCommandsReachRunControl) {
  SheetRun run;
  run.Run([&](HWND sheet) {
    WaitUntil([sheet] { return IsWindowVisible(sheet) != FALSE; });
    // The Setup page's own buttons: the page passes their commands on to the sheet.
    HWND page = nullptr;
    for (HWND w = FindWindowExA(sheet, nullptr, "#32770", nullptr); w; w = FindWindowExA(sheet, w, "#32770", nullptr))
      if (GetDlgItem(w, ID_START)) page = w;
    ASSERT_NE(nullptr, page);
    for (int id : {ID_START, ID_STOP, ID_RESTART}) SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0);
    // The tray menu's items arrive as plain commands.
    for (UINT id : {ID_RESTART, ID_STOP}) SendCommand(sheet, id);
  });
  // Start brings the Log page to the front first.
  EXPECT_EQ((Calls{"start page=1 shown=1", "stop", "restart", "restart", "stop", "end"}), run.run.Calls());
}

TEST(MainSheetCommands, TrayMenuGreysStartOrStopByTheRunningFlag) {
  const struct {
    LONG scanning;
    UINT greyed;
  } cases[] = {{1, ID_START}, {0, ID_STOP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scanning);
    SheetRun run;
    std::vector<MenuItemState> shown;
    run.Run([&](HWND sheet) {
      g_bScanning = c.scanning;
      PostMessageA(sheet, WM_TRAYNOTIFY, IDR_TRAY_MENU, WM_RBUTTONUP);
      HWND menu = WaitForWindow(ShownMenu);
      ASSERT_NE(nullptr, menu);
      shown = MenuItems(reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0)));
      PressKey(menu, VK_ESCAPE);
      WaitUntil([] { return ShownMenu() == nullptr; });
      g_bScanning = 0;
    });
    std::vector<MenuItemState> expected = {
        {ID_RESTORE, false, true}, {ID_START, false, false}, {ID_STOP, false, false},
        {ID_RESTART, false, false}, {ID_ABOUT, false, false}, {ID_EXIT, false, false},
    };
    for (MenuItemState& item : expected) item.grayed = item.id == c.greyed;
    EXPECT_EQ(expected, shown);
    EXPECT_TRUE(run.run.Calls() == Calls{"end"});  // closing the menu ran nothing
  }
}

TEST(MainSheetCommands, TrayMenuItemsRunTheirCommands) {
  // Chosen with the keyboard: Down n times from the top, then Enter.
  SheetRun run;
  run.Run([&](HWND sheet) {
    for (int downs : {2, 4}) {  // "&Start", then "R&estart" (separators are skipped)
      const size_t before = run.run.Calls().size();
      PostMessageA(sheet, WM_TRAYNOTIFY, IDR_TRAY_MENU, WM_RBUTTONUP);
      HWND menu = WaitForWindow(ShownMenu);
      ASSERT_NE(nullptr, menu);
      for (int i = 0; i < downs; ++i) PressKey(menu, VK_DOWN);
      PressKey(menu, VK_RETURN);
      WaitUntil([&] { return run.run.Calls().size() > before; });
    }
  });
  EXPECT_EQ((Calls{"start page=1 shown=1", "restart", "end"}), run.run.Calls());
}

TEST(MainSheetCommands, DestructionHidesTheTrayIconAndEndsScanning) {
  SheetRun run;
  bool shownWhileOpen = false;
  run.Run([&](HWND) { shownWhileOpen = !g_TrayIcon.IsHidden(); });
  EXPECT_TRUE(shownWhileOpen);
  EXPECT_TRUE(g_TrayIcon.IsHidden());
  ASSERT_FALSE(run.run.Calls().empty());
  EXPECT_EQ("end", run.run.Calls().back());
}

TEST(MainSheetCommands, SwitchesPostTheirCommandsInArgumentOrder) {
  // "-hide" is the Hide button, "-start" the Start button, run after the window is up; the
  // window is shown at Start only when the start came first. A Stop posted after start-up marks
  // the point where every command the switches posted has run.
  const struct {
    std::vector<std::string> arguments;
    Calls calls;
    bool shownAtEnd;
  } cases[] = {
      {{"-start", "-hide"}, {"start page=1 shown=1", "stop", "end"}, false},
      {{"-hide", "-start"}, {"start page=1 shown=0", "stop", "end"}, false},
      {{"-HIDE"}, {"stop", "end"}, false},
      {{"-Start"}, {"start page=1 shown=1", "stop", "end"}, true},
      {{"/hide", "hide", "-hide1", "start", "--start"}, {"stop", "end"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    SheetRun run(c.arguments);
    bool shown = true;
    run.Run([&](HWND sheet) {
      PostMessageA(sheet, WM_COMMAND, ID_STOP, 0);
      WaitUntil([&] { return !run.run.Calls().empty() && run.run.Calls().back() == "stop"; });
      shown = IsWindowVisible(sheet) != FALSE;
    });
    EXPECT_EQ(c.calls, run.run.Calls());
    EXPECT_EQ(c.shownAtEnd, shown);
  }
}

TEST(MainSheetCommands, StartupClearsTheRunningFlagBeforeTheSwitchesRun) {
  g_bScanning = 1;
  SheetRun run;
  LONG seen = -1;
  run.Run([&](HWND) { seen = g_bScanning.load(); });
  EXPECT_EQ(0, seen);
}

}  // namespace
