// The switches "-hide" and "-start": whole arguments, any case, in order; nothing else counts.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "ui/command_line.h"
#include "ui/server_tray.h"

namespace {

// Feeds argument lists to SwitchCommands and compares the command ids it returns, then checks
// which items GreyRunCommands greys in the tray menu. A repeated switch gives its command twice,
// and near misses give an empty list.
TEST(CommandLine, SwitchesGiveTheirCommandsInArgumentOrder) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<UINT> commands;
  } cases[] = {
      {{}, {}},
      {{"-hide"}, {IDOK}},
      {{"-start"}, {ID_START}},
      {{"-HIDE"}, {IDOK}},
      {{"-Start"}, {ID_START}},
      {{"-start", "-hide"}, {ID_START, IDOK}},
      {{"-hide", "-start"}, {IDOK, ID_START}},
      {{"-hide", "-hide"}, {IDOK, IDOK}},
      {{"/hide", "hide", "-hide1", "-hid", "-start ", " -start", "start", ""}, {}},
      {{"x", "-start", "-y", "-hide", "z"}, {ID_START, IDOK}},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep blanks and empty arguments visible in a failure: "-start " shows as [-start ].
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(c.commands, SwitchCommands(c.arguments)) << shown;
  }
}

TEST(ServerTray, MenuGreyingTouchesOnlyStartOrStop) {
  for (bool scanning : {true, false}) {
    // Loaded anew for each state, so greying from the first pass cannot carry over.
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TRAY_MENU));
    ASSERT_NE(nullptr, menu);
    HMENU popup = GetSubMenu(menu, 0);
    GreyRunCommands(popup, scanning);
    for (UINT id : {ID_RESTORE, ID_START, ID_STOP, ID_RESTART, ID_ABOUT, ID_EXIT}) {
      // GetMenuState returns -1 for an id the popup lacks, which reads as greyed, so a missing
      // item fails unless it is the one expected grey.
      const bool greyed = (GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
      EXPECT_EQ(id == (scanning ? ID_START : ID_STOP), greyed) << id << (scanning ? " scanning" : " idle");
    }
    DestroyMenu(menu);
  }
}

}  // namespace
