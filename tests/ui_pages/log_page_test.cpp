// The Log page: its log view, the log file option, the Save-As answer, its apply, its menu, and
// the way from a log line to its file.
#include <gtest/gtest.h>
#include <richedit.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "pages_fixture.h"
#include "res/resource.h"
#include "support/tooltip_probe.h"
#include "ui/folder_check.h"
#include "ui/log_page.h"
#include "ui/ui_globals.h"

using namespace pages_tests;
using testing_support::WriteTextFile;

namespace {

// The Log page bound to the test's settings file, with the Save-As dialog answered by the test.
class CLogUnderTest : public MenuProbe<CLog> {
 public:
  // The settings are bound in the constructor, before the sheet creates the page's window, so they
  // are there when the page loads its controls.
  explicit CLogUnderTest(const CIniFile& ini) : MenuProbe<CLog>(IDI_LOG_TAB) { BindSettings(ini); }

  std::vector<std::string> startNames;  // the name each Save-As dialog started with
  const char* answer = nullptr;         // nullptr: the user cancels
  std::vector<std::string> explored;    // each file Explorer was opened at

  std::string PathText() const { return GetDlgItem(IDC_LOG_FILE).GetWindowText().Str(); }
  bool Checked() const { return IsDlgButtonChecked(IDC_USE_LOG_FILE) == BST_CHECKED; }

 protected:
  // The starting name is recorded before the answer is looked at, so a cancelled dialog is counted
  // as well. On a cancel the path is left as it came.
  bool ChooseLogFileName(CString& path) override {
    startNames.push_back(path.Str());
    if (!answer) return false;
    path = answer;
    return true;
  }
  void OpenExplorerAt(const std::string& path) override { explored.push_back(path); }
};

// The client point of the first character of the view's line that holds text, as the view itself
// places it: a line's very start, where a position counted wrong would land on the line before.
POINT PointOf(HWND view, const std::string& text) {
  // The range 0 to -1 makes the search cover the whole text, so the first line that holds the text
  // wins. Search texts must therefore be unique or belong to the first line wanted.
  FINDTEXTA find = {};
  find.chrg.cpMin = 0;
  find.chrg.cpMax = -1;
  find.lpstrText = text.c_str();
  // The result is -1 when the text is missing. The check below reports that but does not stop the
  // helper, so the point returned afterwards means nothing.
  const LRESULT index = SendMessageA(view, EM_FINDTEXT, FR_DOWN, reinterpret_cast<LPARAM>(&find));
  EXPECT_GE(index, 0) << text;
  // The match may lie in the middle of a line, so its index is turned into a line number and then
  // into the index of that line's first character.
  const LRESULT line = SendMessageA(view, EM_EXLINEFROMCHAR, 0, index);
  const LRESULT start = SendMessageA(view, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  // A rich edit control takes the address of the point in wParam and the character index in
  // lParam, unlike a plain edit control, which returns the point.
  POINTL at = {};
  SendMessageA(view, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), start);
  // The position is the character's upper left corner. A small step right and down puts the click
  // inside the character rather than on its edge.
  return {at.x + 1, at.y + 3};
}

// The messages go straight to the view, so neither the real mouse nor the window under it plays a
// part. The button-up ends the click, as a real one would.
void DoubleClick(HWND view, POINT at) {
  SendMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Pump(300);  // Explorer is opened once the view is done with the click
}

// A receipt file in the watched folder or one of its bins, written at the given minute.
void PutFile(const std::string& path, int minute) {
  // A failed ASSERT leaves only this helper, not the test that called it, but the test is still
  // marked as failed.
  ASSERT_TRUE(WriteTextFile(path, "RECEIPT\r\n"));
  // The third member is the day of the week, which the conversion to a file time ignores. The
  // minute is the only part that differs between receipts, so it alone decides which one is newer.
  SYSTEMTIME time = {2026, 12, 3, 16, 14, static_cast<WORD>(minute), 0, 0};
  FILETIME written = {};
  SystemTimeToFileTime(&time, &written);
  // The right to write attributes is all SetFileTime needs, and OPEN_EXISTING leaves the text just
  // written in place.
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  SetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
}

// A watched folder whose receipts lie where the filing put them, and the log lines about them.
struct FiledReceipts {
  // The folder member is already built when this body runs, so the bins, the receipts and the log
  // text can all use its path.
  FiledReceipts() {
    CreateDirectoryA((in / "done").c_str(), nullptr);
    CreateDirectoryA((in / "error").c_str(), nullptr);
    PutFile(in / "waiting.txt", 1);
    PutFile(in / "done\\printed.txt", 1);
    PutFile(in / "error\\refused.txt", 1);
    // Two receipts share the name again.txt in the log. The second one filed has a number added
    // and a time one minute later, so a search has to choose between minute 1 and minute 2.
    PutFile(in / "done\\again.txt", 1);
    PutFile(in / "done\\again (2).txt", 2);
    // The lines name each receipt at its place in the watched folder, even those now lying in a
    // bin. The ports are interleaved on purpose: the COM3 success line comes after COM8's "Sending
    // file", so the nearest file above it is refused.txt, while the one it belongs to is
    // printed.txt. No receipt is made for gone.txt.
    text = "[14:05:09] (COM3): Scanning started\r\n"
           "[14:05:09] (COM3): Sending file: \"" + in / "waiting.txt" + "\"\r\n"
           "[14:05:09] (COM3): Sending file: \"" + in / "printed.txt" + "\"\r\n"
           "[14:05:10] (COM8): Sending file: \"" + in / "refused.txt" + "\"\r\n"
           "[14:05:10] (COM3): File successfully sent!\r\n"
           "[14:05:10] (COM8): NACK received (negative answer from the ECR)!\r\n"
           "[14:05:11] (COM3): Sending file: \"" + in / "again.txt" + "\"\r\n"
           "[14:05:12] (COM3): Sending file: \"" + in / "gone.txt" + "\"\r\n";
  }
  testing_support::TempDir in;
  std::string text;
};

// Sets the check box as a click on it does, notification and all.
void SetCheck(CWnd& page, int id, bool on) {
  // BM_SETCHECK changes the box without telling the dialog, and Click only sends the notification.
  // Both are needed, with the state set first so that the handler reads the new value.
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
  // The path is a global that pages put in force, so it is emptied on both sides of a test to keep
  // one test's path out of the next.
  void SetUp() override { g_strLogFile.Empty(); }
  void TearDown() override { g_strLogFile.Empty(); }
};

}  // namespace

TEST_F(LogPage, LoadsTheStoredOptionAndPutsItInForceWithoutMarkingThePage) {
  // The path has 3 + 300 + 4 = 307 characters. Cut to 259 it keeps "C:\" and 256 letters, and the
  // extension is lost.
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
    // Each case gets its own settings files, so nothing stored by one case can be read by the
    // next.
    SettingsFiles files;
    if (!c.file.empty()) {
      ASSERT_TRUE(WriteTextFile(files.serverPath, c.file));
    }
    // A path left from before shows that loading replaces the value: with the option off, or on
    // without a path, it must end up empty.
    g_strLogFile = "in force before";
    CLogUnderTest page(files.ini);
    // These start with values the checks below reject, so a scenario that did not run cannot pass
    // for a good result.
    bool applyEnabled = true;
    HWND view = nullptr;
    std::string viewClass;
    std::string inForce;
    // The controls exist only while the sheet runs, so whatever is checked after it closes is
    // copied out here.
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
  // This folder is named but not created, so the second case cannot write there.
  const std::string gone = files.dir / "gone\\";
  const struct {
    std::string settings;
    std::string view;
  } cases[] = {
      {files.serverPath, ""},
      {gone + "FiscalServer.ini", WithoutLineEnds(UnwritableFolderLine(gone, ERROR_PATH_NOT_FOUND))},
  };
  for (const auto& c : cases) {
    // No settings file is written in either case. In the first one the folder exists, and a
    // missing file alone must not bring up the red line.
    const CIniFile ini(c.settings.c_str());
    CLogUnderTest page(ini);
    std::string text;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) { text = WindowText(page.GetDlgItem(IDC_LOG_VIEW)); }));
    EXPECT_EQ(c.view, WithoutLineEnds(text)) << c.settings;
  }
}

// With the option off the path is still stored but not in force, so it is there when the option is
// turned on again. The option on with an empty path leaves no log file in force.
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
    // The stored values differ from each case in at least one key, so the page has something to
    // change and a value left unwritten shows up.
    ASSERT_TRUE(WriteTextFile(files.serverPath, "[log]\r\nuse=0\r\nlogfile=C:\\old.log\r\n"));
    CLogUnderTest page(files.ini);
    // Both flags start opposite to what is expected, so each must really be set by the scenario.
    bool enabledByChange = false;
    bool enabledAfterApply = true;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      SetCheck(page, IDC_USE_LOG_FILE, c.use);
      TypeText(page, IDC_LOG_FILE, c.path);
      enabledByChange = sheet.ApplyEnabled();
      // Whether Apply is enabled is read on both sides of this press: the edits must have enabled
      // it, and a successful apply must grey it again.
      sheet.PressApply();
      enabledAfterApply = sheet.ApplyEnabled();
    }));
    EXPECT_TRUE(enabledByChange) << c.path;
    EXPECT_FALSE(enabledAfterApply) << c.path;
    EXPECT_EQ(c.inForce, g_strLogFile.Str()) << c.use << c.path;
    // The values are read from the file's text rather than from the page, which proves that they
    // were stored.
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
    // The stored option is off, so starting with true makes the check below depend on what the
    // scenario reads.
    bool checked = true;
    std::string field;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      // Typing marks the page by itself. Without the apply, a modified page would not show that
      // the choice did it.
      if (c.typed) {
        TypeText(page, IDC_LOG_FILE, c.typed);
        sheet.PressApply();  // the typing is applied: only the choice may mark the page now
      }
      Click(page, IDC_CHOOSE_LOG_FILE);
      field = page.PathText();
      modified = sheet.ApplyEnabled();
      checked = page.Checked();
    }));
    // A list of exactly one name proves two things: the dialog was asked for once, and it started
    // from the field's text at that moment, typed or stored.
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
    // The path is noted when the restart command arrives, not after the apply. A restart sent
    // before the new path is in force would record the old, empty one.
    std::vector<std::string> inForceAtRestart;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      sheet.onCommand = [&](UINT id) {
        if (id == ID_RESTART) inForceAtRestart.push_back(g_strLogFile.Str());
      };
      SetCheck(page, IDC_USE_LOG_FILE, true);
      TypeText(page, IDC_LOG_FILE, "C:\\logs\\now.log");
      // The run state is set only after both edits, just before the apply, so the case is decided
      // by the state at the time of the apply.
      run.scanning = scanning;
      sheet.PressApply();
      // The sheet lives only inside RunSheet, so its commands are compared here, before it is
      // gone.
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
    // Equal start and end place the caret without selecting anything, the condition for a grey
    // Copy.
    SendMessageA(view, EM_SETSEL, 3, 3);
    page.m_downPresses = 2;  // "Select &All", below "&Copy" and the separator
    RightClickOn(page, IDC_LOG_VIEW);
    Pump(200);  // the chosen command is posted
    withoutSelection = page.m_menu;
    char selected[256] = {};
    SendMessageA(view, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected));
    selectedAll = WithoutLineEnds(selected);

    // Positions 1 up to but not including 9 of "[10:00:00]" are "10:00:00", without the brackets.
    // This also replaces the selection of everything left by the first menu.
    SendMessageA(view, EM_SETSEL, 1, 9);
    page.m_downPresses = 1;  // "&Copy"
    // The record is cleared so that the count and the states below belong to the second menu
    // alone.
    page.m_menu = MenuRecord();
    RightClickOn(page, IDC_LOG_VIEW);
    Pump(200);
    withSelection = page.m_menu;
    // The clipboard is read while the page still exists, since its window is the one that opens
    // it. If it cannot be opened the text stays empty and the check below fails.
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
    // Each request carries the centre of a control that is not the view, so the page has to tell
    // them apart.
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
    // The tooltip window has to exist first, since the requests below are sent in its name.
    EXPECT_NE(nullptr, page.GetToolTipWindow());
    for (const Case& c : cases) EXPECT_EQ(c.tip, ToolTipTextFor(page, c.control)) << c.control;
  }));
}

// The view takes dozens of messages for each log line: its tooltip learns of the mouse from the
// view's own mouse notifications, not by watching every message the view gets.
TEST_F(LogPage, TheViewsTooltipShowsFromItsMouseNotificationsAndTheViewKeepsItsOwnProcedure) {
  SettingsFiles files;
  CLogUnderTest page(files.ini);
  bool ownProcedure = false, shown = false;
  std::string tip;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    HWND view = page.GetDlgItem(IDC_LOG_VIEW);
    HWND tips = page.GetToolTipWindow();
    ownProcedure = testing_support::HasOwnProcedure(view);
    const POINT at = testing_support::PointerOverCentre(view);
    SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    shown = testing_support::PumpUntil("the log view's tooltip to show", [tips] { return IsWindowVisible(tips) != FALSE; },
                                       10000);
    tip = WindowText(tips);
  }));
  EXPECT_TRUE(ownProcedure);
  EXPECT_TRUE(shown);
  EXPECT_EQ("Show the working logs", tip);
}

TEST_F(LogPage, ADoubleClickOnALineOpensExplorerAtItsFileWhereItLiesNow) {
  SettingsFiles files;
  FiledReceipts receipts;
  CLogUnderTest page(files.ini);
  // The click on gone.txt brings up a message box, which would hold up the scenario. The recorder
  // answers it from its own thread and must therefore exist before the sheet runs.
  MessageBoxRecorder boxes;
  // The cases cover a receipt still waiting, one in each bin, result lines that name no file
  // themselves, a name with two candidates where the later one (minute 2) wins, a receipt that is
  // nowhere, and a line that has no file.
  const struct {
    const char* clicked;   // text on the line double-clicked
    std::string explored;  // "": none
  } cases[] = {
      {"waiting.txt", receipts.in / "waiting.txt"},
      {"printed.txt", receipts.in / "done\\printed.txt"},
      {"File successfully sent!", receipts.in / "done\\printed.txt"},
      {"NACK received", receipts.in / "error\\refused.txt"},
      {"again.txt", receipts.in / "done\\again (2).txt"},
      {"gone.txt", ""},
      {"Scanning started", ""},
  };
  std::vector<std::vector<std::string>> explored;
  std::vector<std::string> selected;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    HWND view = page.GetDlgItem(IDC_LOG_VIEW);
    SetWindowTextA(view, receipts.text.c_str());
    for (const auto& c : cases) {
      // The list is emptied before each click, so an entry can only come from the line just
      // clicked.
      page.explored.clear();
      DoubleClick(view, PointOf(view, c.clicked));
      explored.push_back(page.explored);
      char text[1024] = {};
      // The selection is read before the next click can move it.
      SendMessageA(view, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text));
      selected.push_back(text);
    }
  }));
  // The loop below uses one index for the cases and the results, so their numbers must agree
  // before it starts.
  ASSERT_EQ(std::size(cases), explored.size());
  for (size_t i = 0; i < explored.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.clicked);
    EXPECT_EQ(c.explored.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.explored}, explored[i]);
    // The line acted on is selected whole.
    if (!c.explored.empty()) {
      // A result of 0 means that the selection begins with the line's time, although the clicked
      // text may stand further along the line.
      EXPECT_EQ(0u, selected[i].find("[14:05:")) << selected[i];
    }
  }
  CString gone;
  gone.LoadString(IDS_FILE_GONE);
  // One text in the list also shows that "Scanning started", which has no file, raises no box of
  // its own.
  EXPECT_EQ((std::vector<std::string>{std::string(gone.Str()) + "\r\n\r\n" + (receipts.in / "gone.txt")}), boxes.Texts());
  EXPECT_EQ((std::vector<UINT>{MB_ICONINFORMATION}), boxes.Icons());
}

TEST_F(LogPage, ShowFileInTheViewsMenuIsForALineThatNamesAFile) {
  SettingsFiles files;
  FiledReceipts receipts;
  CLogUnderTest page(files.ini);
  MenuRecord onFile, onOther;
  std::vector<std::string> explored;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    HWND view = page.GetDlgItem(IDC_LOG_VIEW);
    SetWindowTextA(view, receipts.text.c_str());
    // The context menu message carries screen coordinates, while PointOf gives client ones, so the
    // point is converted first.
    auto rightClick = [&](const char* text) {
      POINT at = PointOf(view, text);
      ClientToScreen(view, &at);
      page.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), MAKELPARAM(at.x, at.y));
      Pump(200);
    };
    page.m_downPresses = 3;  // "Show &file", below "&Copy", "Select &All" and the separators
    // This line names no file itself. The receipt is the one COM8 was last sent, and it is opened
    // in the bin where it now lies.
    rightClick("NACK received");
    onFile = page.m_menu;
    page.m_downPresses = -1;
    // Without a fresh record, the first menu's states and count would mix with those of the
    // second.
    page.m_menu = MenuRecord();
    rightClick("Scanning started");
    onOther = page.m_menu;
    // The list is read after both menus, so the single entry expected below shows that the second
    // one opened nothing.
    explored = page.explored;
  }));
  EXPECT_EQ(1, onFile.opened);
  EXPECT_EQ(0u, onFile.StateOf(ID_SHOW_FILE));
  EXPECT_EQ((std::vector<std::string>{receipts.in / "error\\refused.txt"}), explored);
  EXPECT_EQ(1, onOther.opened);
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED), onOther.StateOf(ID_SHOW_FILE));
}
