// The Log page: its log view, the log file option, the Save-As answer, its apply and its menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "pages_fixture.h"
#include "res/resource.h"
#include "ui/folder_check.h"
#include "ui/log_page.h"
#include "ui/ui_globals.h"

using namespace pages_tests;
using testing_support::WriteTextFile;

namespace {

// The Log page bound to the test's settings file, with the Save-As dialog answered by the test.
class CLogUnderTest : public MenuProbe<CLog> {
 public:
  explicit CLogUnderTest(const CIniFile& ini) : MenuProbe<CLog>(IDI_LOG_TAB) { BindSettings(ini); }

  std::vector<std::string> startNames;  // the name each Save-As dialog started with
  const char* answer = nullptr;         // nullptr: the user cancels

  std::string PathText() const { return GetDlgItem(IDC_LOG_FILE).GetWindowText().Str(); }
  bool Checked() const { return IsDlgButtonChecked(IDC_USE_LOG_FILE) == BST_CHECKED; }

 protected:
  bool ChooseLogFileName(CString& path) override {
    startNames.push_back(path.Str());
    if (!answer) return false;
    path = answer;
    return true;
  }
};

// Sets the check box as a click on it does, notification and all.
void SetCheck(CWnd& page, int id, bool on) {
  page.GetDlgItem(id).SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED);
  Click(page, id);
}

// The view may keep a line end as "\r" alone: compare texts without them.
std::string WithoutLineEnds(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char ch) { return ch == '\r' || ch == '\n'; }), text.end());
  return text;
}

// Restores the log file in force after each test; run control's state comes from a double.
class LogPage : public ::testing::Test {
 protected:
  void SetUp() override { g_strLogFile.Empty(); }
  void TearDown() override { g_strLogFile.Empty(); }
};

}  // namespace

TEST_F(LogPage, LoadsTheStoredOptionAndPutsItInForceWithoutMarkingThePage) {
  const std::string longPath = "C:\\" + std::string(300, 'L') + ".log";
  struct Case {
    const char* name;
    std::string file;  // "" : no settings file at all
    bool checked;
    std::string path;
    std::string inForce;  // g_strLogFile once the page exists
  } cases[] = {
      {"no settings file", "", false, "", ""},
      {"option on with a path", "[log]\r\nuse=1\r\nlogfile=C:\\logs\\server.log\r\n", true, "C:\\logs\\server.log",
       "C:\\logs\\server.log"},
      {"any number but 0 is on", "[LOG]\r\nuse=7\r\n", true, "", ""},
      {"option off keeps its path", "[log]\r\nuse=0\r\nlogfile=D:\\x.txt\r\n", false, "D:\\x.txt", ""},
      {"a path is read back with at most 259 characters", "[log]\r\nuse=1\r\nlogfile=" + longPath + "\r\n", true,
       longPath.substr(0, 259), longPath.substr(0, 259)},
  };
  for (const Case& c : cases) {
    SettingsFiles files;
    if (!c.file.empty()) {
      ASSERT_TRUE(WriteTextFile(files.serverPath, c.file));
    }
    g_strLogFile = "in force before";
    CLogUnderTest page(files.ini);
    bool applyEnabled = true;
    HWND view = nullptr;
    std::string viewClass;
    std::string inForce;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      inForce = g_strLogFile.Str();
      applyEnabled = sheet.ApplyEnabled();
      view = page.GetDlgItem(IDC_LOG_VIEW);
      char name[32] = {};
      GetClassNameA(view, name, sizeof(name));
      viewClass = name;
      EXPECT_EQ(c.checked, page.Checked()) << c.name;
      EXPECT_EQ(c.path, page.PathText()) << c.name;
      EXPECT_EQ(view, g_pLogView) << c.name;
    }));
    EXPECT_FALSE(applyEnabled) << c.name;
    EXPECT_NE(nullptr, view) << c.name;
    EXPECT_STRCASEEQ("RICHEDIT", viewClass.c_str()) << c.name;
    EXPECT_EQ(c.inForce, inForce) << c.name << ": in force as if applied once";
  }
}

// Made at start-up, the page's view begins with the red line when the folder of its settings
// (the server's folder) cannot be written, and with nothing when it can.
TEST_F(LogPage, ViewSaysWhenTheSettingsFolderCannotBeWritten) {
  SettingsFiles files;
  const std::string gone = files.dir / "gone\\";
  const struct {
    std::string settings;
    std::string view;
  } cases[] = {
      {files.serverPath, ""},
      {gone + "FiscalServer.ini", WithoutLineEnds(UnwritableFolderLine(gone, ERROR_PATH_NOT_FOUND))},
  };
  for (const auto& c : cases) {
    const CIniFile ini(c.settings.c_str());
    CLogUnderTest page(ini);
    std::string text;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) { text = WindowText(page.GetDlgItem(IDC_LOG_VIEW)); }));
    EXPECT_EQ(c.view, WithoutLineEnds(text)) << c.settings;
  }
}

TEST_F(LogPage, ApplyStoresBothKeysAndPutsThePathInForceOnlyWhenTheOptionIsOn) {
  struct Case {
    bool use;
    const char* path;
    const char* inForce;
  } cases[] = {
      {true, "C:\\logs\\server.log", "C:\\logs\\server.log"},
      {false, "C:\\logs\\server.log", ""},
      {true, "", ""},
  };
  for (const Case& c : cases) {
    SettingsFiles files;
    ASSERT_TRUE(WriteTextFile(files.serverPath, "[log]\r\nuse=0\r\nlogfile=C:\\old.log\r\n"));
    CLogUnderTest page(files.ini);
    bool enabledByChange = false;
    bool enabledAfterApply = true;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      SetCheck(page, IDC_USE_LOG_FILE, c.use);
      TypeText(page, IDC_LOG_FILE, c.path);
      enabledByChange = sheet.ApplyEnabled();
      sheet.PressApply();
      enabledAfterApply = sheet.ApplyEnabled();
    }));
    EXPECT_TRUE(enabledByChange) << c.path;
    EXPECT_FALSE(enabledAfterApply) << c.path;
    EXPECT_EQ(c.inForce, g_strLogFile.Str()) << c.use << c.path;
    EXPECT_EQ(c.use ? "1" : "0", files.ServerValue("log", "use")) << c.path;
    EXPECT_EQ(c.path, files.ServerValue("log", "logfile")) << c.use;
  }
}

TEST_F(LogPage, TheChosenLogFileStartsFromTheFieldAndMarksThePageButACancelChangesNothing) {
  struct Case {
    const char* name;
    const char* typed;  // nullptr: the stored path stays in the field
    const char* answer;
    const char* field;
    bool modified;
  } cases[] = {
      {"chosen from the stored path", nullptr, "C:\\logs\\new.log", "C:\\logs\\new.log", true},
      {"chosen from a typed path", "D:\\typed.log", "C:\\logs\\new.log", "C:\\logs\\new.log", true},
      {"cancelled", nullptr, nullptr, "C:\\stored.log", false},
  };
  for (const Case& c : cases) {
    SettingsFiles files;
    ASSERT_TRUE(WriteTextFile(files.serverPath, "[log]\r\nuse=0\r\nlogfile=C:\\stored.log\r\n"));
    CLogUnderTest page(files.ini);
    page.answer = c.answer;
    bool modified = false;
    bool checked = true;
    std::string field;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      if (c.typed) {
        TypeText(page, IDC_LOG_FILE, c.typed);
        sheet.PressApply();  // the typing is applied: only the choice may mark the page now
      }
      Click(page, IDC_CHOOSE_LOG_FILE);
      field = page.PathText();
      modified = sheet.ApplyEnabled();
      checked = page.Checked();
    }));
    EXPECT_EQ(std::vector<std::string>{c.typed ? c.typed : "C:\\stored.log"}, page.startNames) << c.name;
    EXPECT_EQ(c.field, field) << c.name;
    EXPECT_EQ(c.modified, modified) << c.name;
    EXPECT_FALSE(checked) << c.name << ": the check box does not follow the choice";
  }
}

TEST_F(LogPage, ApplyWhileScanningRestartsOnceWithTheNewLogFileAlreadyInForce) {
  for (const bool scanning : {true, false}) {
    SettingsFiles files;
    RunStateDouble run;
    CLogUnderTest page(files.ini);
    std::vector<std::string> inForceAtRestart;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      sheet.onCommand = [&](UINT id) {
        if (id == ID_RESTART) inForceAtRestart.push_back(g_strLogFile.Str());
      };
      SetCheck(page, IDC_USE_LOG_FILE, true);
      TypeText(page, IDC_LOG_FILE, "C:\\logs\\now.log");
      run.scanning = scanning;
      sheet.PressApply();
      EXPECT_EQ(scanning ? std::vector<UINT>{ID_RESTART} : std::vector<UINT>{}, sheet.m_commands) << scanning;
    }));
    EXPECT_EQ(scanning ? std::vector<std::string>{"C:\\logs\\now.log"} : std::vector<std::string>{}, inForceAtRestart);
  }
}

TEST_F(LogPage, ViewMenuGreysCopyWithoutASelectionAndSelectsAllOrCopies) {
  SettingsFiles files;
  CLogUnderTest page(files.ini);
  const char* text = "[10:00:00] (COM1): Sending file\r\nFile successfully sent!";
  MenuRecord withoutSelection;
  MenuRecord withSelection;
  std::string selectedAll;
  std::string clipboard;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    HWND view = page.GetDlgItem(IDC_LOG_VIEW);
    SetWindowTextA(view, text);
    SendMessageA(view, EM_SETSEL, 3, 3);
    page.m_downPresses = 2;  // "Select &All", below "&Copy" and the separator
    RightClickOn(page, IDC_LOG_VIEW);
    Pump(200);  // the chosen command is posted
    withoutSelection = page.m_menu;
    char selected[256] = {};
    SendMessageA(view, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected));
    selectedAll = WithoutLineEnds(selected);

    SendMessageA(view, EM_SETSEL, 1, 9);
    page.m_downPresses = 1;  // "&Copy"
    page.m_menu = MenuRecord();
    RightClickOn(page, IDC_LOG_VIEW);
    Pump(200);
    withSelection = page.m_menu;
    if (OpenClipboard(page)) {
      if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* copied = static_cast<const char*>(GlobalLock(data))) clipboard = copied;
        GlobalUnlock(data);
      }
      CloseClipboard();
    }
  }));
  EXPECT_EQ(1, withoutSelection.opened);
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED), withoutSelection.StateOf(ID_EDIT_COPY));
  EXPECT_EQ(0u, withoutSelection.StateOf(ID_SELECT_ALL));
  EXPECT_EQ(WithoutLineEnds(text), selectedAll);
  EXPECT_EQ(1, withSelection.opened);
  EXPECT_EQ(0u, withSelection.StateOf(ID_EDIT_COPY));
  EXPECT_EQ("10:00:00", clipboard);
}

TEST_F(LogPage, NoMenuOutsideTheView) {
  SettingsFiles files;
  CLogUnderTest page(files.ini);
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    for (int control : {IDC_USE_LOG_FILE, IDC_LOG_FILE, IDC_CHOOSE_LOG_FILE}) RightClickOn(page, control);
    // From the keyboard the request carries (-1,-1), where the view is not.
    page.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page.GetDlgItem(IDC_LOG_VIEW).m_hWnd), MAKELPARAM(-1, -1));
  }));
  EXPECT_EQ(0, page.m_menu.opened);
}

TEST_F(LogPage, TooltipsComeFromTheStringsNumberedLikeTheControls) {
  SettingsFiles files;
  CLogUnderTest page(files.ini);
  struct Case {
    int control;
    const char* tip;
  } cases[] = {
      {IDC_LOG_VIEW, "Show the working logs"},
      {IDC_USE_LOG_FILE, "If selected the log file will be used"},
      {IDC_LOG_FILE, "File to log to"},
      {IDC_CHOOSE_LOG_FILE, ""},
  };
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    EXPECT_NE(nullptr, page.GetToolTipWindow());
    for (const Case& c : cases) EXPECT_EQ(c.tip, ToolTipTextFor(page, c.control)) << c.control;
  }));
}
