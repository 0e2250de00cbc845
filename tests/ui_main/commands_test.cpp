// Start, Stop and Restart reach run control from every source; the tray menu greys, and the tray
// tells, by run control's running state; the window's destruction ends scanning and hides the
// tray icon.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "res/resource.h"
#include "sheet_fixture.h"
#include "ui/server_tray.h"
#include "ui/status_text.h"
#include "window_probe.h"

using namespace ui_main_test;

namespace {

using Calls = std::vector<std::string>;

TEST(MainSheetCommands, SetupPageButtonsAndTrayCommandsReachRunControl) {
  SheetRun run;
  run.Run([&](HWND sheet) {
    WaitUntil("the main window to show", [sheet] { return IsWindowVisible(sheet) != FALSE; });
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

TEST(MainSheetCommands, TrayMenuGreysStartOrStopByRunControlsState) {
  const struct {
    bool scanning;
    UINT greyed;
  } cases[] = {{true, ID_START}, {false, ID_STOP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scanning);
    SheetRun run;
    std::vector<MenuItemState> shown;
    run.Run([&](HWND sheet) {
      run.run.SetState(c.scanning, 2);
      PostMessageA(sheet, WM_TRAYNOTIFY, IDR_TRAY_MENU, WM_RBUTTONUP);
      HWND menu = WaitForWindow(ShownMenu, 15000, "the tray menu");
      ASSERT_NE(nullptr, menu);
      shown = MenuItems(reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0)));
      PressKey(menu, VK_ESCAPE);
      WaitUntil("the tray menu to close", [] { return ShownMenu() == nullptr; });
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
      HWND menu = WaitForWindow(ShownMenu, 15000, "the tray menu");
      ASSERT_NE(nullptr, menu);
      for (int i = 0; i < downs; ++i) PressKey(menu, VK_DOWN);
      PressKey(menu, VK_RETURN);
      WaitUntil("the chosen item's command to reach run control", [&] { return run.run.Calls().size() > before; });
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
      WaitUntil("the posted Stop to reach run control",
                [&] { return !run.run.Calls().empty() && run.run.Calls().back() == "stop"; });
      shown = IsWindowVisible(sheet) != FALSE;
    });
    EXPECT_EQ(c.calls, run.run.Calls());
    EXPECT_EQ(c.shownAtEnd, shown);
  }
}

TEST(MainSheetCommands, TheTrayTellsWhetherReceiptsAreBeingPrinted) {
  const bool highColour = RunningSystemUsesHighColourIcons();
  HICON stopped = static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(highColour ? IDI_STOPPED : IDI_STOPPED_OLD), IMAGE_ICON, 16,
                 16, 0));
  ASSERT_NE(nullptr, stopped);
  const std::vector<DWORD> stoppedPixels = IconPixels(stopped);
  DestroyIcon(stopped);
  // In order, on one window: the state it shows after start-up, after a command, or by itself
  // once a second (workers begin and end without a command).
  const std::string title = "Ostrel Fiscal Printer Server v1.1";
  const std::string none = std::string(" ") + Dash() + " 0 printed, 0 failed today";
  const struct {
    const char* name;
    bool scanning;
    int ports;
    UINT command;  // 0: none, the once-a-second update
    std::vector<ReceiptOutcome> receipts;  // noted on the board first
    std::string tip;
    std::string balloonTitle;
  } cases[] = {
      {"after start-up (a hidden server without -start)", false, 0, 0, {}, title + " - stopped" + none,
       title + " - stopped"},
      {"Start of three jobs", true, 3, ID_START, {}, title + " - scanning 3 ports" + none, title + " - scanning 3 ports"},
      {"Restart with one job", true, 1, ID_RESTART, {}, title + " - scanning 1 port" + none, title + " - scanning 1 port"},
      {"receipts printed and failed", true, 1, 0,
       {ReceiptOutcome::kPrinted, ReceiptOutcome::kFailed, ReceiptOutcome::kPrinted},
       title + " - scanning 1 port " + Dash() + " 2 printed, 1 failed today", title + " - scanning 1 port"},
      {"Stop", false, 0, ID_STOP, {}, title + " - stopped " + Dash() + " 2 printed, 1 failed today", title + " - stopped"},
      {"workers begin by themselves", true, 2, 0, {ReceiptOutcome::kInterrupted},
       title + " - scanning 2 ports " + Dash() + " 2 printed, 2 failed today", title + " - scanning 2 ports"},
      {"every worker ended", false, 0, 0, {}, title + " - stopped " + Dash() + " 2 printed, 2 failed today",
       title + " - stopped"},
  };
  // Red lines of earlier tests in this program are not this window's.
  ForgetProblems();
  SheetRun run;
  std::vector<std::string> tips, balloonTitles;
  std::vector<bool> restingStopped, restingScanning;
  run.Run([&](HWND sheet) {
    for (const auto& c : cases) {
      run.run.SetState(c.scanning, c.ports);
      for (const ReceiptOutcome outcome : c.receipts) run.run.board.NoteOutcome(3, outcome, 42);
      if (c.command) SendCommand(sheet, c.command, 15000);
      const std::string what = std::string("the tray's tooltip to read \"") + c.tip + "\"";
      WaitUntil(what, [&] { return g_TrayIcon.GetTooltipText() == c.tip; }, 5000);
      tips.push_back(g_TrayIcon.GetTooltipText());
      balloonTitles.push_back(static_cast<IEngineTray&>(g_TrayIcon).BalloonTitle());
      // The icon is the UI thread's: read it after the window has answered. The window may answer
      // from inside the shell call that shows the new tooltip; the icon was set before that call.
      SendCommand(sheet, 0);
      const std::vector<DWORD> shown = IconPixels(g_TrayIcon.GetIcon());
      restingStopped.push_back(shown == stoppedPixels);
      restingScanning.push_back(g_TrayIcon.GetIcon() == g_hIconSmall);
    }
  });
  ASSERT_EQ(std::size(cases), tips.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].tip, tips[i]) << cases[i].name;
    // A balloon's title has room for 63 characters: the tooltip without the counts.
    EXPECT_EQ(cases[i].balloonTitle, balloonTitles[i]) << cases[i].name;
    EXPECT_EQ(!cases[i].scanning, restingStopped[i]) << cases[i].name;
    EXPECT_EQ(cases[i].scanning, restingScanning[i]) << cases[i].name;
  }
  EXPECT_NE(stoppedPixels, IconPixels(g_hIconSmall)) << "the stopped icon looks different";
}

// "HH:MM" of the first red line since the problems were last forgotten.
std::string FirstProblemTime() {
  const SYSTEMTIME first = ProblemsSaid().first;
  char text[8];
  std::snprintf(text, sizeof(text), "%02u:%02u", first.wHour, first.wMinute);
  return text;
}

// A red line nobody has seen marks the tray icon and stays in its tooltip until the window is open
// on the screen; then the mark goes, and the next red line starts the count again.
TEST(MainSheetCommands, AProblemStaysOnTheTrayUntilTheWindowIsOpened) {
  const bool highColour = RunningSystemUsesHighColourIcons();
  HICON problem = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr),
                                                MAKEINTRESOURCEA(highColour ? IDI_PROBLEM : IDI_PROBLEM_OLD), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(nullptr, problem);
  const std::vector<DWORD> problemPixels = IconPixels(problem);
  DestroyIcon(problem);
  EXPECT_NE(problemPixels, IconPixels(g_hIconSmall)) << "the problem icon looks different";

  const std::string title = "Ostrel Fiscal Printer Server v1.1";
  const std::string counts = std::string(" ") + Dash() + " 0 printed, 0 failed today";
  ForgetProblems();
  SheetRun run({"-hide"});
  std::vector<std::string> tips, expected;
  std::vector<bool> marked;
  auto redLine = [] {
    LogTarget log;
    log.nPort = 3;
    LogEvent(log, "Communication timeout!\r\n", kLogRed);
  };
  auto see = [&](HWND sheet, const std::string& tip) {
    WaitUntil("the tray's tooltip to read \"" + tip + "\"", [&] { return g_TrayIcon.GetTooltipText() == tip; }, 5000);
    expected.push_back(tip);
    tips.push_back(g_TrayIcon.GetTooltipText());
    SendCommand(sheet, 0);  // the icon is set before the tooltip, on the window's thread
    marked.push_back(IconPixels(g_TrayIcon.GetIcon()) == problemPixels);
  };
  run.Run([&](HWND sheet) {
    WaitUntil("the window to hide", [&] { return !IsWindowVisible(sheet); });
    run.run.SetState(true, 2, 1);
    see(sheet, title + " - scanning 1 of 2 ports" + counts);
    redLine();
    redLine();
    see(sheet, title + " - scanning 1 of 2 ports " + Dash() + " 2 problems since " + FirstProblemTime() + counts);
    ShowWindow(sheet, SW_SHOW);
    see(sheet, title + " - scanning 1 of 2 ports" + counts);
    ShowWindow(sheet, SW_HIDE);
    run.run.SetState(true, 2);
    redLine();
    see(sheet, title + " - scanning 2 ports " + Dash() + " 1 problem since " + FirstProblemTime() + counts);
  });
  EXPECT_EQ(expected, tips);
  ASSERT_EQ(4u, marked.size());
  EXPECT_EQ((std::vector<bool>{false, true, false, true}), marked) << "the mark after each step";
}

TEST(RunStateTooltip, FinishingNamesThePortsStillPrinting) {
  EXPECT_EQ("T - finishing the print on COM3 before quitting", FinishingTooltip("T", {3}));
  EXPECT_EQ("T - finishing the print on COM3 and COM12 before quitting", FinishingTooltip("T", {3, 12}));
  EXPECT_EQ("T - finishing the print on COM1, COM3 and COM4 before quitting", FinishingTooltip("T", {1, 3, 4}));
}

TraySummary Summary(bool scanning, int ports, bool counts = false, unsigned printed = 0, unsigned failed = 0) {
  TraySummary summary;
  summary.bScanning = scanning;
  summary.nPorts = ports;
  summary.bCounts = counts;
  summary.nPrinted = printed;
  summary.nFailed = failed;
  return summary;
}

TEST(RunStateTooltip, TitleStateAndTodaysCountsWhenThereIsRoom) {
  const std::string dash = Dash();
  const struct {
    TraySummary summary;
    size_t room;
    std::string tip;
  } cases[] = {
      {Summary(false, 0), 128, "T - stopped"},
      {Summary(false, 4), 128, "T - stopped"},
      {Summary(true, 1), 128, "T - scanning 1 port"},
      {Summary(true, 12), 128, "T - scanning 12 ports"},
      {Summary(true, 2, true, 152, 1), 128, "T - scanning 2 ports " + dash + " 152 printed, 1 failed today"},
      {Summary(false, 0, true, 0, 0), 128, "T - stopped " + dash + " 0 printed, 0 failed today"},
      {Summary(true, 2, true, 152, 1), 30, "T - scanning 2 ports"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tip, RunStateTooltip("T", c.summary, c.room)) << c.tip;

  // Before shell 5.0 a tooltip holds 63 characters: the counts go first, the state stays.
  const TraySummary summary = Summary(true, 2, true, 152, 1);
  const std::string full = RunStateTooltip("", summary, 1000);
  const std::string fits(63 - full.size(), 'T');
  EXPECT_EQ(fits + full, RunStateTooltip(fits, summary, 64));
  EXPECT_EQ(fits + "T - scanning 2 ports", RunStateTooltip(fits + "T", summary, 64));
  EXPECT_EQ("Ostrel Fiscal Printer Server v1.1 - scanning 2 ports",
            RunStateTooltip("Ostrel Fiscal Printer Server v1.1", summary, 64));
}

// The problems nobody has seen weigh more than the day's counts: with too little room the counts
// go first; a port that does not print shows in "scanning 1 of 2 ports".
TEST(RunStateTooltip, ProblemsComeBeforeTheCountsAndThePortsThatDoNotPrintShow) {
  const std::string dash = Dash();
  TraySummary summary = Summary(true, 2, true, 152, 1);
  summary.nPrinting = 1;
  summary.nProblems = 3;
  summary.problemsSince.wHour = 9;
  summary.problemsSince.wMinute = 5;
  const std::string state = "T - scanning 1 of 2 ports";
  const std::string problems = state + " " + dash + " 3 problems since 09:05";
  const std::string all = problems + " " + dash + " 152 printed, 1 failed today";
  const struct {
    size_t room;
    std::string tip;
  } cases[] = {{all.size() + 1, all}, {all.size(), problems}, {problems.size() + 1, problems}, {problems.size(), state}};
  for (const auto& c : cases) EXPECT_EQ(c.tip, RunStateTooltip("T", summary, c.room)) << c.room;

  summary.nProblems = 1;
  EXPECT_EQ("T - scanning 1 of 2 ports " + dash + " 1 problem since 09:05", RunStateTooltip("T", summary, 50));
  summary.nPrinting = 2;
  EXPECT_EQ("T - scanning 2 ports " + dash + " 1 problem since 09:05", RunStateTooltip("T", summary, 50));
  summary.nPrinting = 0;
  EXPECT_EQ("T - scanning 0 of 2 ports", RunStateTooltip("T", summary, 26));
  summary.bScanning = false;
  EXPECT_EQ("T - stopped " + dash + " 1 problem since 09:05", RunStateTooltip("T", summary, 50));
}

}  // namespace
