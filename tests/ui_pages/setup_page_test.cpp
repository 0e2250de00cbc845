// The Setup page: the job table from the present ports, Add/Edit/Delete through the port entry
// dialog, the two options in both files, the run buttons and the apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_globals.h"
#include "pages_fixture.h"
#include "res/resource.h"
#include "ui/log_page.h"
#include "ui/setup_page.h"
#include "ui/ui_globals.h"

using namespace pages_tests;
using testing_support::WriteTextFile;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The Setup page bound to the test's settings files.
class CTestUnderTest : public MenuProbe<CTest> {
 public:
  // The files are bound before any window exists, so the page loads from the test's folder when
  // the sheet creates it.
  explicit CTestUnderTest(const SettingsFiles& files) : MenuProbe<CTest>(IDI_SETUP_TAB) {
    BindSettings(files.ini, files.senderPath.c_str());
  }

  // Returns port and paths in display order and leaves out the Status column. It needs the live
  // list, so call it from inside the scenario.
  Rows TableRows() const {
    Rows rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
      rows.emplace_back(m_list.GetItemText(row, 0).Str(), m_list.GetItemText(row, 1).Str());
    return rows;
  }
  // The same bits serve as state and mask: both are switched on and the row's other state bits are
  // left alone.
  void Select(int row) const { m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
  bool Checked() const { return IsDlgButtonChecked(IDC_BALLOON) == BST_CHECKED; }
  std::string Encoding() const { return ComboSelection(GetDlgItem(IDC_ENCODING)); }
  bool Enabled(int id) const { return GetDlgItem(id).IsWindowEnabled() != FALSE; }

  // Chooses an Encoding item as the user does: the selection, then its notification.
  void ChooseEncoding(const char* item) const {
    const CWnd combo = GetDlgItem(IDC_ENCODING);
    // A start index of -1 searches the list from its top. Selecting by message sends no
    // CBN_SELCHANGE to the page, which is why the notification follows by hand.
    combo.SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
    SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ENCODING, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
  }
  // The state is set before the click is reported, so the page's handler finds the new value.
  // Click sends the notification alone and does not toggle the box again.
  void SetBalloon(bool on) {
    GetDlgItem(IDC_BALLOON).SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED);
    Click(*this, IDC_BALLOON);
  }
};

std::string Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text.Str();
}

std::string Label(int port) { return "COM" + std::to_string(port); }

// The port entry dialog seen from outside while it runs.
struct PortDialogSeen {
  std::vector<std::string> offered;
  std::string preselected;
  std::string path;
};

// Looks at the port entry dialog, picks the port choose (when not empty), types typePath (when
// not empty) and presses OK, or Cancel when choose is "cancel".
std::function<void(HWND)> Answer(PortDialogSeen& seen, std::string choose, std::string typePath = "") {
  // seen is captured by reference and filled while the dialog runs, so it must outlive the actor
  // that holds this function; tests declare it first. The two strings are copied.
  return [&seen, choose, typePath](HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_COM_COMBO);
    // The dialog's state is read before anything is changed, so seen shows what the page handed
    // over.
    seen.offered = ComboItems(combo);
    seen.preselected = ComboSelection(combo);
    seen.path = WindowText(GetDlgItem(dialog, IDC_PATH));
    if (!typePath.empty()) SetWindowTextA(GetDlgItem(dialog, IDC_PATH), typePath.c_str());
    if (choose == "cancel") {
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // CB_SELECTSTRING takes the first entry that begins with the text. COM1 is also the beginning
    // of COM12, and the ascending order of the offer is what puts the exact match first.
    if (!choose.empty())
      SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(choose.c_str()));
    // Posted and not sent: OK may open a question that the loop below has to answer, and a sent
    // message would not return until that question was closed.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    // A typed folder that does not exist here is kept, as a user keeps a share that is down.
    CString missing;
    missing.LoadString(IDS_FOLDERS_MISSING);
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps. The loop
    // ends as soon as the dialog is gone, or after 10 seconds.
    while (IsWindow(dialog) && GetTickCount() - start < 10000) {
      HWND box = WaitForWindow(AppTitle(), 100);
      // Boxes with the same caption but another text are left alone, so that an unrelated error is
      // not confirmed by accident.
      if (box && testing_support::MessageBoxText(box).find(missing.Str()) != std::string::npos)
        PostMessageA(box, WM_COMMAND, IDYES, 0);
    }
    if (IsWindow(dialog)) testing_support::ReportTimeout("the port dialog to close after OK", 10000);
  };
}

// Keeps the order of ports, so the first label is the lowest free port: 1, 3, 8 and 12 without 1
// and 3 gives COM8, COM12.
std::vector<std::string> Without(const std::vector<int>& ports, std::vector<int> taken) {
  std::vector<std::string> labels;
  for (int port : ports)
    if (std::find(taken.begin(), taken.end(), port) == taken.end()) labels.push_back(Label(port));
  return labels;
}

// Restores what the pages publish after each test; run control's state comes from a double.
class SetupPage : public ::testing::Test {
 protected:
  // Also runs before the test, because other tests in the same process may have left values in
  // these globals.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    g_bBalloon = 0;
    g_strLogFile.Empty();
  }
};

}  // namespace

// Six sections give four rows. COM5 is not present and COM8 has an empty path, so neither gets
// one. The order is that of text, not of numbers: COM1, COM12, COM3, COM40. Loading must leave
// Apply disabled.
TEST_F(SetupPage, LoadsTheJobsOfPresentPortsSortedAsTextWithoutMarkingThePage) {
  const std::vector<int> present = PresentPorts();
  // The expected rows depend on these ports being there and on COM5 being absent, so the test
  // prefix is checked first.
  for (int port : {1, 3, 8, 12, 40}) ASSERT_NE(present.end(), std::find(present.begin(), present.end(), port));
  ASSERT_EQ(present.end(), std::find(present.begin(), present.end(), 5));
  SettingsFiles files;
  // Longer than the 2599 characters that a row takes over on loading; the expected COM40 row holds
  // the first 2599 of them.
  const std::string longPaths(3000, 'q');
  ASSERT_TRUE(WriteTextFile(files.serverPath,
                            "[COM1]\r\npath=C:\\one\r\n[COM12]\r\npath=C:\\twelve\r\n[COM3]\r\npath=C:\\in;D:\\out\r\n"
                            "[COM5]\r\npath=C:\\absent\r\n[COM8]\r\npath=\r\nserial=42\r\n[COM40]\r\npath=" +
                                longPaths + "\r\n"));
  CTestUnderTest page(files);
  Rows rows;
  // Starts as true, so the check for false can pass only if the scenario really ran.
  bool applyEnabled = true;
  std::vector<std::string> headers;
  std::vector<int> widths;
  int listWidth = 0;
  DWORD extended = 0;
  CListCtrl* published = nullptr;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
    rows = page.TableRows();
    applyEnabled = sheet.ApplyEnabled();
    for (int column = 0; column < 3; ++column) {
      char heading[64] = {};
      LVCOLUMNA info = {};
      info.mask = LVCF_TEXT | LVCF_WIDTH;
      info.pszText = heading;
      info.cchTextMax = sizeof(heading);
      page.m_list.SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
      headers.push_back(heading);
      widths.push_back(info.cx);
    }
    extended = page.m_list.GetExtendedStyle();
    // Copied while the page is alive, to show that the global points at this page's own list.
    published = g_pPortList;
    RECT client = {};
    GetClientRect(page.m_list.GetSafeHwnd(), &client);
    listWidth = client.right - client.left;
  }));
  EXPECT_EQ((Rows{{"COM1", "C:\\one"}, {"COM12", "C:\\twelve"}, {"COM3", "C:\\in;D:\\out"}, {"COM40", longPaths.substr(0, 2599)}}),
            rows);
  EXPECT_FALSE(applyEnabled);
  EXPECT_EQ((std::vector<std::string>{"COM", "Path(s) (use ; as delimiter)", "Status"}), headers);
  // The port keeps its width; the paths take what the Status column leaves of the list, so that no
  // column lies beyond its right edge.
  ASSERT_EQ(3u, widths.size());
  EXPECT_EQ(60, widths[0]);
  EXPECT_EQ(250, widths[2]);
  // Room for a vertical scroll bar is set aside. In a list 600 wide with a scroll bar of 17, the
  // paths column gets 600 - 60 - 250 - 17 = 273.
  EXPECT_EQ(listWidth, widths[0] + widths[1] + widths[2] + GetSystemMetrics(SM_CXVSCROLL));
  const DWORD wanted = LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP;
  // Masked, so that further extended styles on the list do not fail the test.
  EXPECT_EQ(wanted, extended & wanted);
  EXPECT_EQ(&page.m_list, published);
}

// The encoding is kept as oem in the sender's file and the balloon as ballon in the server's.
// Apply writes both values even when nothing was changed: the second case loads oem=2, shows
// Windows, and stores 1 without any user action.
TEST_F(SetupPage, EncodingAndBalloonRoundTripThroughBothFiles) {
  struct Case {
    const char* name;
    const char* serverFile;  // nullptr: none
    const char* senderFile;
    const char* shownEncoding;
    bool shownBalloon;
    const char* chosenEncoding;  // nullptr: left alone
    int clickBalloon;            // -1 left alone, else the new state
    const char* storedOem;
    const char* storedBalloon;
  } cases[] = {
      {"no files: DOS, no balloon", nullptr, nullptr, "DOS", false, "Windows", 1, "1", "1"},
      {"oem 2 reads as Windows, written back as 1", "[setup]\r\nballon=1\r\n", "[main]\r\noem=2\r\n", "Windows", true,
       nullptr, -1, "1", "1"},
      {"back to DOS and no balloon", "[setup]\r\nballon=1\r\n", "[main]\r\noem=1\r\n", "Windows", true, "DOS", 0, "0",
       "0"},
      {"an empty ballon is off", "[setup]\r\nballon=\r\n", "[main]\r\noem=0\r\n", "DOS", false, nullptr, -1, "0", "0"},
  };
  for (const Case& c : cases) {
    SettingsFiles files;
    if (c.serverFile) {
      ASSERT_TRUE(WriteTextFile(files.serverPath, c.serverFile));
    }
    if (c.senderFile) {
      ASSERT_TRUE(WriteTextFile(files.senderPath, c.senderFile));
    }
    // Neither 0 nor 1, so the value read in the scenario can come only from the page's loading.
    g_bBalloon = -1;
    CTestUnderTest page(files);
    std::string encoding;
    bool balloon = false;
    int balloonInForce = -2;
    bool modified = false;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      encoding = page.Encoding();
      balloon = page.Checked();
      // Read before any click, so it is the value that loading put in force and not one from a
      // later change.
      balloonInForce = g_bBalloon;
      if (c.chosenEncoding) page.ChooseEncoding(c.chosenEncoding);
      if (c.clickBalloon >= 0) page.SetBalloon(c.clickBalloon == 1);
      // Has to be read before PressApply, because applying the changes disables the button again.
      modified = sheet.ApplyEnabled();
      sheet.PressApply();
    }));
    EXPECT_EQ(c.shownEncoding, encoding) << c.name;
    EXPECT_EQ(c.shownBalloon, balloon) << c.name;
    EXPECT_EQ(c.shownBalloon ? 1 : 0, balloonInForce) << c.name;
    EXPECT_EQ(c.chosenEncoding != nullptr || c.clickBalloon >= 0, modified) << c.name;
    EXPECT_EQ(c.storedOem, files.SenderValue("main", "oem")) << c.name;
    EXPECT_EQ(c.storedBalloon, files.ServerValue("setup", "ballon")) << c.name;
    EXPECT_EQ(std::string(c.storedBalloon) == "1" ? 1 : 0, g_bBalloon) << c.name;
  }
}

// The notification arrives although the selection is the same as before, so the page has to
// compare the choice with the current value and not trust the message alone.
TEST_F(SetupPage, ChoosingTheEncodingAlreadySelectedDoesNotMarkThePage) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.senderPath, "[main]\r\noem=1\r\n"));
  CTestUnderTest page(files);
  bool modified = true;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
    page.ChooseEncoding("Windows");
    modified = sheet.ApplyEnabled();
  }));
  EXPECT_FALSE(modified);
}

// Sets four kinds of port side by side: COM1 with an unchanged row, COM3 with a deleted row, COM5
// absent and so never shown, and COM8 with an edited row. Apply touches only the path key; the
// serial values of COM1 and COM3 must survive.
TEST_F(SetupPage, ApplyStoresEveryRowInFullAndClearsPresentPortsWithoutARowOnly) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath,
                            "[COM1]\r\npath=C:\\one\r\nserial=77\r\n[COM3]\r\npath=C:\\three\r\nserial=33\r\n"
                            "[COM5]\r\npath=C:\\five\r\n[COM8]\r\npath=C:\\eight\r\n"));
  CTestUnderTest page(files);
  // Put straight into the list further down, because the dialog's field takes no more than 2599
  // characters. Saving does not cut the text, unlike loading and ReadJobRows.
  const std::string longPaths = "C:\\" + std::string(2997, 'w');  // 3000 characters
  Rows rowsBefore;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
    rowsBefore = page.TableRows();
    page.Select(1);  // COM3
    Click(page, IDC_DELETE);
    page.m_list.SetItemText(1, 1, longPaths.c_str());  // COM8, now the second row
    sheet.PressApply();
  }));
  EXPECT_EQ((Rows{{"COM1", "C:\\one"}, {"COM3", "C:\\three"}, {"COM8", "C:\\eight"}}), rowsBefore);
  EXPECT_EQ("C:\\one", files.ServerValue("COM1", "path"));
  EXPECT_EQ("77", files.ServerValue("COM1", "serial"));
  EXPECT_EQ("", files.ServerValue("COM3", "path"));  // deleted: not loaded again
  EXPECT_EQ("33", files.ServerValue("COM3", "serial"));
  EXPECT_EQ("C:\\five", files.ServerValue("COM5", "path"));  // absent: kept
  EXPECT_EQ(longPaths, files.ServerValue("COM8", "path"));    // written in full
  // Present ports without a row now hold an empty "path".
  for (int port : PresentPorts()) {
    // Searches the raw text because ServerValue cannot tell an empty key from a missing one. COM3
    // is among the ports checked: its row was deleted, so its section must now start with an empty
    // path.
    if (port != 1 && port != 8) {
      EXPECT_NE(std::string::npos, files.ServerText().find("[" + Label(port) + "]\r\npath=\r\n")) << port;
    }
  }
}

// Runs twice on the same files. Apply is never pressed, so the second round, which cancels, starts
// from the same two jobs. The new COM12 lands between COM1 and COM3 because rows sort as text.
TEST_F(SetupPage, AddOffersTheFreePortsWithTheLowestPreselectedAndSortsTheNewRowIn) {
  const std::vector<int> present = PresentPorts();
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n[COM3]\r\npath=C:\\three\r\n"));
  for (const char* choice : {"COM12", "cancel"}) {
    CTestUnderTest page(files);
    PortDialogSeen seen;
    Rows rows;
    bool modified = false;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      // Must exist before the click: Click does not return until the modal dialog has closed, and
      // the actor is what closes it.
      WindowActor actor("Add", Answer(seen, choice, "C:\\new"));
      Click(page, IDC_ADD);
      EXPECT_TRUE(actor.Found());
      rows = page.TableRows();
      modified = sheet.ApplyEnabled();
    }));
    EXPECT_EQ(Without(present, {1, 3}), seen.offered) << choice;
    EXPECT_EQ(Without(present, {1, 3}).front(), seen.preselected) << choice;
    EXPECT_EQ("", seen.path) << choice;
    if (std::string(choice) == "cancel") {
      EXPECT_EQ((Rows{{"COM1", "C:\\one"}, {"COM3", "C:\\three"}}), rows);
      EXPECT_FALSE(modified);
    } else {
      EXPECT_EQ((Rows{{"COM1", "C:\\one"}, {"COM12", "C:\\new"}, {"COM3", "C:\\three"}}), rows);
      EXPECT_TRUE(modified);
    }
  }
}

// The ports of the other rows are withheld, so only COM12 is missing from the offer. Changing COM1
// to COM8 leaves the row first, although COM8 sorts after COM12 as text: an edited row is replaced
// in place and not sorted again.
TEST_F(SetupPage, EditOffersTheRowsOwnPortAndTheRowKeepsItsPlace) {
  const std::vector<int> present = PresentPorts();
  struct Case {
    const char* name;
    const char* choose;  // "" : OK without a change
    Rows rows;
    bool modified;
  } cases[] = {
      {"OK without a change", "", {{"COM1", "C:\\one"}, {"COM12", "C:\\twelve"}}, false},
      {"another port: the row stays first", "COM8", {{"COM8", "C:\\one"}, {"COM12", "C:\\twelve"}}, true},
      {"cancelled", "cancel", {{"COM1", "C:\\one"}, {"COM12", "C:\\twelve"}}, false},
  };
  for (const Case& c : cases) {
    SettingsFiles files;
    ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n[COM12]\r\npath=C:\\twelve\r\n"));
    CTestUnderTest page(files);
    PortDialogSeen seen;
    Rows rows;
    bool modified = false;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      page.Select(0);
      WindowActor actor("Add", Answer(seen, c.choose));
      Click(page, IDC_EDIT);
      EXPECT_TRUE(actor.Found()) << c.name;
      rows = page.TableRows();
      modified = sheet.ApplyEnabled();
    }));
    EXPECT_EQ(Without(present, {12}), seen.offered) << c.name;
    EXPECT_EQ("COM1", seen.preselected) << c.name;
    EXPECT_EQ("C:\\one", seen.path) << c.name;
    EXPECT_EQ(c.rows, rows) << c.name;
    // OK with the same port and paths must not enable Apply; just a real difference marks the
    // page.
    EXPECT_EQ(c.modified, modified) << c.name;
  }
}

// Both buttons share one rule: with no row selected, one error box appears, no dialog opens, and
// neither the row nor the Apply button changes.
TEST_F(SetupPage, EditOrDeleteWithoutASelectedRowSays105AndChangesNothing) {
  for (const int button : {IDC_EDIT, IDC_DELETE}) {
    SettingsFiles files;
    ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n"));
    CTestUnderTest page(files);
    MessageBoxRecorder boxes;
    Rows rows;
    bool modified = true;
    bool dialogShown = true;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
      // Does nothing to a dialog that appears; it merely watches for one, so that its absence can
      // be checked.
      WindowActor actor("Add", [](HWND) {}, 1500);
      Click(page, button);
      rows = page.TableRows();
      modified = sheet.ApplyEnabled();
      dialogShown = actor.Found();
    }));
    EXPECT_EQ(std::vector<std::string>{Text(IDS_SELECT_LINE)}, boxes.Texts()) << button;
    EXPECT_EQ(std::vector<UINT>{MB_ICONERROR}, boxes.Icons()) << button;
    EXPECT_FALSE(dialogShown) << button;
    EXPECT_EQ((Rows{{"COM1", "C:\\one"}}), rows) << button;
    EXPECT_FALSE(modified) << button;
  }
}

TEST_F(SetupPage, AddWhenEveryPresentPortHasARowSays103AndAddsNothing) {
  SettingsFiles files;
  std::string ini;
  // Gives each present port a job, which leaves none free for Add.
  for (int port : PresentPorts()) ini += "[" + Label(port) + "]\r\npath=C:\\" + Label(port) + "\r\n";
  ASSERT_TRUE(WriteTextFile(files.serverPath, ini));
  CTestUnderTest page(files);
  MessageBoxRecorder boxes;
  size_t before = 0;
  size_t after = 0;
  bool modified = true;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
    before = page.TableRows().size();
    Click(page, IDC_ADD);
    after = page.TableRows().size();
    modified = sheet.ApplyEnabled();
  }));
  // Confirms that all the jobs were loaded; otherwise a free port could remain and the test would
  // miss its case.
  EXPECT_EQ(PresentPorts().size(), before);
  EXPECT_EQ(before, after);
  EXPECT_FALSE(modified);
  EXPECT_EQ(std::vector<std::string>{Text(IDS_NO_FREE_PORTS)}, boxes.Texts());
}

// The page polls run control on a timer. Before the first tick all three buttons are enabled;
// after it Start is grey while scanning, Stop is grey while not, and Restart stays as it is.
TEST_F(SetupPage, StartAndStopFollowRunControlsStateOnceASecondAndRestartStaysEnabled) {
  SettingsFiles files;
  // Declared before the page and so destroyed after it: g_pRunCommands stays valid for as long as
  // the page can ask it.
  RunStateDouble run;
  CTestUnderTest page(files);
  std::vector<bool> untilFirstTick, scanning, stopped;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    untilFirstTick = {page.Enabled(ID_START), page.Enabled(ID_STOP), page.Enabled(ID_RESTART)};
    run.scanning = true;
    // 2500 ms leaves room for two ticks of one second; the condition ends the wait as soon as the
    // button has changed.
    Pump(2500, [&] { return !page.Enabled(ID_START); });
    scanning = {page.Enabled(ID_START), page.Enabled(ID_STOP), page.Enabled(ID_RESTART)};
    run.scanning = false;
    Pump(2500, [&] { return page.Enabled(ID_START); });
    stopped = {page.Enabled(ID_START), page.Enabled(ID_STOP), page.Enabled(ID_RESTART)};
  }));
  EXPECT_EQ((std::vector<bool>{true, true, true}), untilFirstTick);
  EXPECT_EQ((std::vector<bool>{false, true, true}), scanning);
  EXPECT_EQ((std::vector<bool>{true, false, true}), stopped);
}

// A disabled window that keeps the focus would leave the keyboard without a target, so the page
// hands the focus on before greying the button. Both directions are tried.
TEST_F(SetupPage, TheFocusOnAButtonAboutToBeGreyedMovesToItsPartner) {
  const struct {
    bool scanning;  // the state the timer turns to
    int focused;
    int focusAfter;
  } cases[] = {{true, ID_START, ID_STOP}, {false, ID_STOP, ID_START}};
  for (const auto& c : cases) {
    SettingsFiles files;
    RunStateDouble run;
    // Starts in the opposite state, in which the button to be focused is enabled.
    run.scanning = !c.scanning;
    CTestUnderTest page(files);
    int after = 0;
    bool greyed = false;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
      // Waits for the partner to turn grey, which shows that the page has taken in the starting
      // state before the focus is set.
      Pump(2500, [&] { return !page.Enabled(c.focused == ID_START ? ID_STOP : ID_START); });
      // WM_NEXTDLGCTL with a window handle and TRUE moves the focus the way a dialog does, keeping
      // the default button in step, which a bare SetFocus would not.
      page.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(page.GetDlgItem(c.focused).GetSafeHwnd()), TRUE);
      ASSERT_EQ(c.focused, GetDlgCtrlID(GetFocus()));
      run.scanning = c.scanning;
      Pump(2500, [&] { return !page.Enabled(c.focused); });
      // Asked again because Pump also returns when its time runs out.
      greyed = !page.Enabled(c.focused);
      after = GetDlgCtrlID(GetFocus());
    }));
    EXPECT_TRUE(greyed) << c.focused;
    EXPECT_EQ(c.focusAfter, after) << c.focused;
  }
}

// Start, Stop and Restart must arrive at the sheet in the order of the clicks, with no further
// command recorded for the Delete that follows.
TEST_F(SetupPage, RunButtonsReachTheSheetWhileTheTableButtonsStayOnThePage) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n"));
  CTestUnderTest page(files);
  std::vector<UINT> commands;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
    for (int id : {ID_START, ID_STOP, ID_RESTART}) Click(page, id);
    page.Select(0);
    Click(page, IDC_DELETE);
    commands = sheet.m_commands;
  }));
  EXPECT_EQ((std::vector<UINT>{ID_START, ID_STOP, ID_RESTART}), commands);
}

// Two pages in the sheet mean two restarts in one Apply. Each must already see the new balloon
// value and the single remaining row, hence "1 1" twice. When no scan runs, Apply sends no restart
// at all.
TEST_F(SetupPage, ApplyWhileScanningRestartsOncePerPageWithTheNewSettingsInForce) {
  for (const bool scanning : {true, false}) {
    SettingsFiles files;
    ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n[COM3]\r\npath=C:\\three\r\n"));
    RunStateDouble run;
    CTestUnderTest setup(files);
    CLog log(0);
    log.BindSettings(files.ini);
    std::vector<std::string> atRestart;
    ASSERT_TRUE(RunSheet({&setup, &log}, [&](CPagesSheet& sheet) {
      // Runs at the moment the command reaches the sheet, so it notes what a restart would read
      // just then and not the state after Apply has finished.
      sheet.onCommand = [&](UINT id) {
        if (id == ID_RESTART)
          atRestart.push_back(std::to_string(g_bBalloon) + " " + std::to_string(ReadJobRows(*g_pPortList).size()));
      };
      setup.SetBalloon(true);
      setup.Select(1);
      Click(setup, IDC_DELETE);  // not applied yet, and still what Start reads
      run.scanning = scanning;
      sheet.PressApply();
    }));
    const std::vector<std::string> expected = scanning ? std::vector<std::string>{"1 1", "1 1"} : std::vector<std::string>{};
    EXPECT_EQ(expected, atRestart) << scanning;
  }
}

// The file names COM3 first, but the rows are read in the list's sorted order. The 3000 characters
// set in the list come back as 2599, so the cut happens on reading and not in the control.
TEST_F(SetupPage, StartReadsTheRowsAsTheListShowsThemWithPathsCutTo2599) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM3]\r\npath=C:\\three\r\n[COM1]\r\npath=C:\\one;D:\\x\r\n"));
  CTestUnderTest page(files);
  std::vector<JobRow> rows;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    page.m_list.SetItemText(1, 1, std::string(3000, 'z').c_str());
    // A failed ASSERT leaves only this lambda. rows then stays empty, and the size check after the
    // sheet stops the test before rows[0] is used.
    ASSERT_NE(nullptr, g_pPortList);
    rows = ReadJobRows(*g_pPortList);
  }));
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("COM1", rows[0].label);
  EXPECT_EQ("C:\\one;D:\\x", rows[0].paths);
  EXPECT_EQ("COM3", rows[1].label);
  EXPECT_EQ(std::string(2599, 'z'), rows[1].paths);
}

TEST_F(SetupPage, ListMenuGreysEditAndDeleteWithoutASelectionAndSendsTheButtonsCommands) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n"));
  CTestUnderTest page(files);
  MenuRecord withoutSelection;
  MenuRecord withSelection;
  bool addOpened = false;
  Rows afterDelete;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    page.m_downPresses = 1;  // "&Add"
    {
      // Cancels the Add dialog that the menu command opens. The enclosing block ends this actor
      // before the second menu is tried.
      WindowActor actor("Add", [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
      RightClickOn(page, IDC_PORT_LIST);
      withoutSelection = page.m_menu;
      // The chosen command was posted, so the dialog opens only once messages are dispatched here.
      Pump(300, [&] { return actor.Found(); });
      addOpened = actor.Found();
    }
    page.Select(0);
    // Clears the first menu's record so that the count of 1 further down belongs to the second
    // menu alone.
    page.m_menu = MenuRecord();
    page.m_downPresses = 3;  // "Delete", below "Edit" and the separator
    // The first Down goes to Add, the second to Edit and the third to Delete; the keyboard skips
    // the separator.
    RightClickOn(page, IDC_PORT_LIST);
    Pump(200);
    withSelection = page.m_menu;
    afterDelete = page.TableRows();
  }));
  EXPECT_EQ(1, withoutSelection.opened);
  EXPECT_EQ(0u, withoutSelection.StateOf(IDC_ADD));
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED), withoutSelection.StateOf(IDC_EDIT));
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED), withoutSelection.StateOf(IDC_DELETE));
  EXPECT_TRUE(addOpened);
  EXPECT_EQ(1, withSelection.opened);
  EXPECT_EQ(0u, withSelection.StateOf(IDC_EDIT));
  EXPECT_EQ(0u, withSelection.StateOf(IDC_DELETE));
  EXPECT_TRUE(afterDelete.empty());
}

// m_downPresses keeps its default of -1, so a menu that opened by mistake would be counted and
// closed with Esc instead of blocking the test.
TEST_F(SetupPage, NoListMenuOverOtherControlsOrTheColumnHeaders) {
  SettingsFiles files;
  CTestUnderTest page(files);
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    for (int control : {IDC_ENCODING, IDC_ADD, ID_START, IDC_BALLOON}) RightClickOn(page, control);
    // The header is a child window of the list, so a right click on it names the header's handle
    // and not the list's. The page has to tell the two apart.
    HWND header = reinterpret_cast<HWND>(page.m_list.SendMessage(LVM_GETHEADER));
    RECT rect = {};
    GetWindowRect(header, &rect);
    // WM_CONTEXTMENU carries screen coordinates, which is what GetWindowRect delivers; here they
    // are the centre of the header.
    page.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header),
                     MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  }));
  EXPECT_EQ(0, page.m_menu.opened);
}

// The texts are compared literally, including their spelling. The list and the Start button have
// no tip, so an empty string is expected for them.
TEST_F(SetupPage, TooltipsComeFromTheStringsNumberedLikeTheControls) {
  SettingsFiles files;
  CTestUnderTest page(files);
  struct Case {
    int control;
    const char* tip;
  } cases[] = {
      {IDC_DELETE, "Delete selected COM port and directories"},
      {IDC_ADD, "Add new COM port directory scanner"},
      {IDC_EDIT, "Edit selected COM port and directories"},
      {IDC_BALLOON, "Show an error ballon in the system tray if selected"},
      {IDC_ENCODING, "Select the cyrillic encoding of your files"},
      {IDC_PORT_LIST, ""},
      {ID_START, ""},
  };
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    // Checked inside the scenario because the tooltips need the live page. EXPECT lets the
    // remaining controls be tried after a mismatch.
    for (const Case& c : cases) EXPECT_EQ(c.tip, ToolTipTextFor(page, c.control)) << c.control;
  }));
}
