// Start-up: the help file path, the single-instance guard, and the main window with its two pages.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <thread>

#include "classlib/scoped_handle.h"
#include "ui/server_app.h"
#include "sheet_fixture.h"
#include "window_probe.h"

using namespace ui_main_test;

extern CServerApp theApp;

namespace {

bool GuardExists(const char* name) { return CHandle(OpenMutexA(SYNCHRONIZE, FALSE, name)).IsValid(); }
// Both guards: this session's and every session's.
bool GuardExists() { return GuardExists(kAppMutexName) && GuardExists(kAppGlobalMutexName); }
bool AnyGuardExists() { return GuardExists(kAppMutexName) || GuardExists(kAppGlobalMutexName); }

std::string TabText(HWND tab, int index) {
  char text[64] = {};
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

TEST(ServerApp, HelpPathIsUpperCasedWithEveryHlpMadeChm) {
  const struct {
    const char* help;
    const char* chm;
  } cases[] = {
      {"C:\\Tools\\server.HLP", "C:\\TOOLS\\SERVER.CHM"},
      {"C:\\DOC.HLP\\SERVER.HLP", "C:\\DOC.CHM\\SERVER.CHM"},
      {"c:\\shop\\fiscal.hlp", "C:\\SHOP\\FISCAL.CHM"},
      {"C:\\Tools\\server", "C:\\TOOLS\\SERVER"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.chm, ChmHelpPath(c.help)) << c.help;
}

// Two servers print every receipt twice: a name that exists or may not be opened refuses.
TEST(ServerApp, AMutexThatExistsOrIsDeniedMeansAnotherServer) {
  struct Case {
    bool created;
    DWORD error;
    bool another;
  };
  const Case cases[] = {
      {true, ERROR_SUCCESS, false},         {true, ERROR_ALREADY_EXISTS, true},
      {false, ERROR_ALREADY_EXISTS, true},  {false, ERROR_ACCESS_DENIED, true},
      {false, ERROR_INVALID_HANDLE, false},  // an unrelated failure: run unguarded, not at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.created << " " << c.error);
    EXPECT_EQ(c.another, IsAnotherInstance(c.created, c.error));
  }
}

// A server in this session holds the plain name; one in another Windows session (another user
// switched to, a terminal-server till) the global one: either refuses a second server.
TEST(ServerApp, SecondInstanceShowsMessage109AndBuildsNoWindow) {
  for (const char* name : {kAppMutexName, kAppGlobalMutexName}) {
    SCOPED_TRACE(name);
    CHandle first(CreateMutexA(nullptr, FALSE, name));
    ASSERT_TRUE(first.IsValid());
    theApp.SetAppName("");
    std::string text, caption;
    bool sheetSeen = false;
    std::thread helper([&] {
      HWND box = WaitForWindow(FindTitleBox, 15000, "a message box captioned with the title");
      if (!box) return;
      caption = WindowText(box);
      sheetSeen = FindMainSheet() != nullptr;
      text = AnswerBox(IDOK);
    });
    const BOOL result = theApp.InitInstance();
    helper.join();
    EXPECT_FALSE(result);
    EXPECT_EQ("Ostrel Fiscal Printer Server is already running!", text);
    EXPECT_EQ(kTitle, caption);  // the title is set before the check
    EXPECT_FALSE(sheetSeen);
    EXPECT_EQ(nullptr, g_hAppMutex);
    EXPECT_EQ(nullptr, g_hAppGlobalMutex);
  }
}

TEST(ServerApp, RunsSetupThenLogHoldingTheGuardAndReleasesItAtTheEnd) {
  ASSERT_FALSE(AnyGuardExists());
  theApp.SetHelpFilePath("C:\\Doc.hlp\\ui_main_tests.HLP");
  std::string tabs[2];
  bool guardedWhileRunning = false, helpShown = false;
  std::thread helper([&] {
    HWND sheet = WaitForWindow(FindMainSheet, 15000, "the main window");
    if (!sheet) return;
    WaitUntil("the main window to show", [sheet] { return IsWindowVisible(sheet) != FALSE; });
    HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    for (int i = 0; i < 2; ++i) tabs[i] = TabText(tab, i);
    guardedWhileRunning = GuardExists();
    helpShown = IsWindowVisible(GetDlgItem(sheet, IDHELP)) != FALSE;
    PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    AnswerBox(IDYES);
  });
  const BOOL result = theApp.InitInstance();
  helper.join();
  EXPECT_FALSE(result);
  EXPECT_EQ("Setup", tabs[0]);
  EXPECT_EQ("Log", tabs[1]);
  EXPECT_TRUE(guardedWhileRunning);
  EXPECT_TRUE(helpShown);
  EXPECT_STREQ("C:\\DOC.CHM\\UI_MAIN_TESTS.CHM", theApp.m_pszHelpFilePath);
  EXPECT_STREQ(kTitle, theApp.m_pszAppName);
  EXPECT_EQ(nullptr, g_hAppMutex);
  EXPECT_EQ(nullptr, g_hAppGlobalMutex);
  EXPECT_FALSE(AnyGuardExists());
}

}  // namespace
