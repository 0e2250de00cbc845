// The Setup page's Status column: its words for each condition and outcome, how it follows the
// status board without flicker, how it is drawn, and that it is never part of the job table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/activity_log.h"
#include "pages_fixture.h"
#include "res/resource.h"
#include "ui/engine_run_commands.h"
#include "ui/setup_page.h"
#include "ui/status_text.h"
#include "ui/ui_globals.h"

using namespace pages_tests;
using testing_support::WriteTextFile;

namespace {

constexpr int kStatusColumn = 2;

// The page as the tests drive it. What they check is read back from the list control itself, so
// both a wrong text and a text that never reached the cell show up.
class CSetupUnderTest : public CTest {
 public:
  explicit CSetupUnderTest(const SettingsFiles& files) : CTest(IDI_SETUP_TAB) {
    BindSettings(files.ini, files.senderPath.c_str());
  }
  std::string Cell(int row) const { return m_list.GetItemText(row, kStatusColumn).Str(); }
  // The look travels as the row's item data, the value a list view also hands to custom draw as
  // lItemlParam. The drawing test further down feeds looks in by that route.
  StatusLook Look(int row) const { return static_cast<StatusLook>(m_list.GetItemData(row)); }
};

PortStatus Status(PortCondition condition, unsigned printed = 0, unsigned failed = 0) {
  PortStatus status;
  status.condition = condition;
  status.nPrinted = printed;
  status.nFailed = failed;
  return status;
}

// Takes the status by value and returns the changed copy, so calls nest around Status(). The hour
// 9 and minute 7 are single digits on purpose of the expected "09:07": a missing leading zero
// would show. A daysAgo of 1 turns the time into "yesterday 09:07".
PortStatus WithLast(PortStatus status, ReceiptOutcome outcome, DWORD code, int daysAgo = 0) {
  status.bHasLast = true;
  status.nLastDaysAgo = daysAgo;
  status.wLastHour = 9;
  status.wLastMinute = 7;
  status.lastOutcome = outcome;
  status.dwLastCode = code;
  return status;
}

// Asks Dash() at run time, because the dash depends on the machine's code page and a literal in
// the expected texts would match on some machines and not on others.
std::string Dashed(const std::string& what, const std::string& advice) { return what + " " + Dash() + " " + advice; }

// Counts the cell texts set in column 2 of a list while it lives.
class CStatusSetCounter {
 public:
  // The count and the old procedure are static, since a window procedure has no object to reach
  // them through. Two counters must therefore not live at once: the second would reset the count
  // and replace the procedure the first one forwards to.
  explicit CStatusSetCounter(HWND list) : m_list(list) {
    s_count = 0;
    m_old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    s_old = m_old;
  }
  // The list window must still exist here and still have Proc on top. Both uses are locals of the
  // RunSheet lambda, where the list is in use.
  ~CStatusSetCounter() { SetWindowLongPtrA(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_old)); }
  int Count() const { return s_count; }

 private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // LVITEMA and LVITEMW have the same layout up to iSubItem, so one cast serves both messages. A
    // write counts for whatever row it names and even if the text is the same as before, which is
    // what makes needless writes visible.
    if ((message == LVM_SETITEMTEXTA || message == LVM_SETITEMTEXTW) && lParam &&
        reinterpret_cast<const LVITEMA*>(lParam)->iSubItem == kStatusColumn)
      ++s_count;
    // Goes through CallWindowProcA because the value SetWindowLongPtrA returned may be a handle
    // that stands for the procedure and cannot be called directly.
    return CallWindowProcA(s_old, wnd, message, wParam, lParam);
  }
  static int s_count;
  static WNDPROC s_old;
  HWND m_list;
  WNDPROC m_old;
};
int CStatusSetCounter::s_count = 0;
WNDPROC CStatusSetCounter::s_old = nullptr;

class StatusColumn : public ::testing::Test {
 protected:
  // A process-wide global that outlives a test, so each test of this fixture starts from the same
  // value.
  void SetUp() override { g_bBalloon = 0; }
};

}  // namespace

// The table also fixes how the look is chosen. A failed last receipt is trouble while scanning,
// even with the counts at 0 and 0 as in yesterday's case, whereas one counted failure without a
// last receipt stays plain. The condition can override the receipt both ways: stopped with a
// timeout is idle, and an unreachable folder is trouble although its last receipt was sent.
TEST(StatusText, EachConditionAndOutcomeInTheColumnsWords) {
  const struct {
    const char* what;
    PortStatus status;
    std::string text;
    StatusLook look;
  } cases[] = {
      {"before the first Start", Status(PortCondition::kStopped), "stopped; 0 printed, 0 failed", StatusLook::kIdle},
      {"simply scanning", Status(PortCondition::kScanning, 152, 1), "152 printed, 1 failed", StatusLook::kPlain},
      {"sent", WithLast(Status(PortCondition::kScanning, 3), ReceiptOutcome::kPrinted, 0),
       "3 printed, 0 failed; 09:07 sent", StatusLook::kPlain},
      {"a timeout", WithLast(Status(PortCondition::kScanning, 2, 1), ReceiptOutcome::kFailed, 23),
       "2 printed, 1 failed; 09:07 " + Dashed("timeout", "check the printer"), StatusLook::kTrouble},
      {"a NACK", WithLast(Status(PortCondition::kScanning, 0, 1), ReceiptOutcome::kFailed, 42),
       "0 printed, 1 failed; 09:07 " + Dashed("NACK", "check the printer"), StatusLook::kTrouble},
      {"an exit code not in the table", WithLast(Status(PortCondition::kScanning, 0, 1), ReceiptOutcome::kFailed, 7),
       "0 printed, 1 failed; 09:07 " + Dashed("general error", "check the printer"), StatusLook::kTrouble},
      {"an exit code unknown", WithLast(Status(PortCondition::kScanning, 0, 1), ReceiptOutcome::kExitUnknown, 255),
       "0 printed, 1 failed; 09:07 " + Dashed("exit code unknown", "check the printer"), StatusLook::kTrouble},
      {"an interrupted print", WithLast(Status(PortCondition::kScanning, 0, 1), ReceiptOutcome::kInterrupted, 0),
       "0 printed, 1 failed; 09:07 " + Dashed("interrupted", "check the printer"), StatusLook::kTrouble},
      {"a name the sender cannot take", WithLast(Status(PortCondition::kScanning, 0, 1), ReceiptOutcome::kNotSendable, 0),
       "0 printed, 1 failed; 09:07 " + Dashed("name cannot be sent", "rename the file"), StatusLook::kTrouble},
      {"yesterday's last", WithLast(Status(PortCondition::kScanning), ReceiptOutcome::kFailed, 23, 1),
       "0 printed, 0 failed; yesterday 09:07 " + Dashed("timeout", "check the printer"), StatusLook::kTrouble},
      {"stopped with a failure", WithLast(Status(PortCondition::kStopped, 5, 1), ReceiptOutcome::kFailed, 23),
       "stopped; 5 printed, 1 failed; 09:07 " + Dashed("timeout", "check the printer"), StatusLook::kIdle},
      {"a row after the Start", Status(PortCondition::kNotScanned), "not scanned until the next Start; 0 printed, 0 failed",
       StatusLook::kIdle},
      {"not present", Status(PortCondition::kNotPresent), "not present; 0 printed, 0 failed", StatusLook::kTrouble},
      {"folder unreachable", WithLast(Status(PortCondition::kFolderUnreachable, 4), ReceiptOutcome::kPrinted, 0),
       "folder unreachable; 4 printed, 0 failed; 09:07 sent", StatusLook::kTrouble},
      {"no sender", Status(PortCondition::kSenderRetrying),
       "sender cannot be started, retrying; 0 printed, 0 failed", StatusLook::kTrouble},
      {"a long print", [] {
         // WithLast leaves the sender's minutes alone, so they are set on its result: 6 gives
         // "sender running 6 min" ahead of the counts.
         PortStatus status = WithLast(Status(PortCondition::kSenderRunning, 7), ReceiptOutcome::kPrinted, 0);
         status.nSenderMinutes = 6;
         return status;
       }(),
       "sender running 6 min; 7 printed, 0 failed; 09:07 sent", StatusLook::kPlain},
  };
  for (const auto& c : cases) {
    const StatusCell cell = PortStatusCell(c.status);
    EXPECT_EQ(c.text, cell.text) << c.what;
    EXPECT_EQ(c.look, cell.look) << c.what;
  }
}

TEST(StatusText, TheDashIsTheCodePagesEmDashOrAHyphen) {
  const std::string dash = Dash();
  wchar_t wide[4] = {};
  // The dash may take more than one byte in a multibyte code page, so characters are compared and
  // not bytes. The explicit size keeps the terminator out of the result: length 1 means exactly
  // one character. A failed conversion returns 0 and passes only if the dash is the plain hyphen.
  const int length = MultiByteToWideChar(CP_ACP, 0, dash.c_str(), static_cast<int>(dash.size()), wide, 4);
  EXPECT_TRUE((length == 1 && wide[0] == 0x2014) || dash == "-") << dash;
}

TEST_F(StatusColumn, ShowsEachRowsPortFromTheBoardBetweenPortAndPaths) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n[COM3]\r\npath=C:\\three\r\n"));
  RunStateDouble run;
  run.board.BeginRun({1, 3}, {});
  run.board.NoteOutcome(1, ReceiptOutcome::kPrinted, 0);
  run.board.NoteOutcome(3, ReceiptOutcome::kPrinted, 0);
  // COM3 now has one success and one failure. Both are counted, but the later one supplies the
  // words after the time and the look.
  run.board.NoteOutcome(3, ReceiptOutcome::kFailed, 23);
  CSetupUnderTest page(files);
  std::string header;
  std::vector<int> order(3);
  std::vector<std::string> cells;
  std::vector<StatusLook> looks;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    char heading[32] = {};
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = heading;
    column.cchTextMax = sizeof(heading);
    page.m_list.SendMessage(LVM_GETCOLUMNA, kStatusColumn, reinterpret_cast<LPARAM>(&column));
    header = heading;
    // The control fills as many entries as the 3 passed here, so the vector must have that size.
    // Entries are column indexes from left to right: {0, 2, 1} means that Status stands second on
    // screen but keeps index 2, leaving indexes 0 and 1 to port and paths.
    page.m_list.SendMessage(LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order.data()));
    // Shown from the page's creation on.
    cells = {page.Cell(0), page.Cell(1)};
    looks = {page.Look(0), page.Look(1)};
  }));
  EXPECT_EQ("Status", header);
  EXPECT_EQ((std::vector<int>{0, kStatusColumn, 1}), order);
  EXPECT_EQ((std::vector<std::string>{"1 printed, 0 failed; 14:05 sent",
                                      "1 printed, 1 failed; 14:05 " + Dashed("timeout", "check the printer")}),
            cells);
  EXPECT_EQ((std::vector<StatusLook>{StatusLook::kPlain, StatusLook::kTrouble}), looks);
}

TEST_F(StatusColumn, FollowsTheBoardWithinASecondSettingOnlyTheCellsThatChanged) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n[COM3]\r\npath=C:\\three\r\n"));
  RunStateDouble run;
  run.board.BeginRun({1, 3}, {});
  CSetupUnderTest page(files);
  // Starts at -1, a count that cannot occur. An ASSERT inside the lambda leaves just the lambda,
  // and the checks below would otherwise take an unmeasured 0 for a steady column.
  int setWhileSteady = -1;
  int setForOneChange = -1;
  DWORD followedMs = 0;
  std::vector<std::string> stopped;
  std::vector<StatusLook> stoppedLooks;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    ASSERT_EQ("0 printed, 0 failed", page.Cell(0));
    {
      // The inner block ends this counter, and puts the list's own procedure back, before the next
      // counter is made.
      CStatusSetCounter counter(page.m_list.GetSafeHwnd());
      Pump(2500);  // two ticks or more with nothing new
      setWhileSteady = counter.Count();
    }
    CStatusSetCounter counter(page.m_list.GetSafeHwnd());
    // COM3 is row 1, so one cell has to change and COM1's must be left alone.
    run.board.NoteFolders(3, false);
    const DWORD start = GetTickCount();
    Pump(3000, [&] { return page.Cell(1) == "folder unreachable; 0 printed, 0 failed"; });
    // Unsigned subtraction stays right if the tick count wraps. The wait above allows 3000 ms but
    // the check allows 1500, so a slow update is reported with its text in place and fails on time
    // alone.
    followedMs = GetTickCount() - start;
    // Longer than one tick, so a cell written again with the same text would raise the count from
    // 1 to 2.
    Pump(1200);
    setForOneChange = counter.Count();
    run.board.EndRun();
    // The first 8 characters are "stopped;". Both rows are awaited, since both are compared below.
    // The count was taken before, so these writes do not disturb it.
    Pump(3000, [&] { return page.Cell(0).compare(0, 8, "stopped;") == 0 && page.Cell(1).compare(0, 8, "stopped;") == 0; });
    stopped = {page.Cell(0), page.Cell(1)};
    stoppedLooks = {page.Look(0), page.Look(1)};
  }));
  EXPECT_EQ(0, setWhileSteady);
  EXPECT_LE(followedMs, 1500u);
  EXPECT_EQ(1, setForOneChange);
  EXPECT_EQ((std::vector<std::string>{"stopped; 0 printed, 0 failed", "stopped; 0 printed, 0 failed"}), stopped);
  EXPECT_EQ((std::vector<StatusLook>{StatusLook::kIdle, StatusLook::kIdle}), stoppedLooks);
}

TEST_F(StatusColumn, ANewRowAndAnEditedPortShowTheirOwnPortAtOnce) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n"));
  RunStateDouble run;
  run.board.BeginRun({1}, {});
  // Port 3 is outside the run begun with {1}, yet its receipt is counted. Its row must then show
  // both facts: not scanned, and 1 printed.
  run.board.NoteOutcome(3, ReceiptOutcome::kPrinted, 0);
  CSetupUnderTest page(files);
  std::string relabelled;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    ASSERT_EQ("0 printed, 0 failed", page.Cell(0));
    // The label changed under the row: the next tick reads the port anew.
    page.m_list.SetItemText(0, 0, "COM3");
    // Waits for any change and not for the expected text, so that a wrong text appears in the
    // comparison below instead of as a timeout.
    Pump(2500, [&] { return page.Cell(0) != "0 printed, 0 failed"; });
    relabelled = page.Cell(0);
  }));
  EXPECT_EQ("not scanned until the next Start; 1 printed, 0 failed; 14:05 sent", relabelled);
}

TEST_F(StatusColumn, TroubleIsDrawnRedAndAnIdlePortGreyInTheStatusCellOnly) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n"));
  RunStateDouble run;
  CSetupUnderTest page(files);
  std::vector<LRESULT> results;
  std::vector<COLORREF> colours;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
    // The notifications are made by hand and sent to the page as the list would send them, so no
    // pixels have to be read and no painting has to happen.
    NMLVCUSTOMDRAW draw = {};
    draw.nmcd.hdr.hwndFrom = page.m_list.GetSafeHwnd();
    draw.nmcd.hdr.idFrom = IDC_PORT_LIST;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    auto send = [&](DWORD stage) {
      draw.nmcd.dwDrawStage = stage;
      page.SendMessage(WM_NOTIFY, IDC_PORT_LIST, reinterpret_cast<LPARAM>(&draw));
      // A dialog hands back the result of a notification through DWLP_MSGRESULT. The next message
      // may overwrite it, so it is read straight after each send.
      results.push_back(GetWindowLongPtrA(page.m_hWnd, DWLP_MSGRESULT));
    };
    send(CDDS_PREPAINT);
    draw.clrText = 0x123456;  // the row's own colour
    send(CDDS_ITEMPREPAINT);
    for (const StatusLook look : {StatusLook::kTrouble, StatusLook::kIdle, StatusLook::kPlain}) {
      draw.nmcd.lItemlParam = static_cast<LPARAM>(look);
      // The cells come in drawing order, and clrText is not reset between them. After Status has
      // turned it red, the page itself must put the row's colour back for the paths cell. Trouble
      // thus gives row, red, row; idle gives row, grey, row; plain gives the row's colour three
      // times: nine entries in all.
      for (const int subItem : {0, kStatusColumn, 1}) {
        draw.iSubItem = subItem;
        send(CDDS_ITEMPREPAINT | CDDS_SUBITEM);
        colours.push_back(draw.clrText);
      }
    }
  }));
  ASSERT_GE(results.size(), 2u);
  EXPECT_EQ(CDRF_NOTIFYITEMDRAW, results[0]);
  EXPECT_EQ(CDRF_NOTIFYSUBITEMDRAW, results[1]);
  const COLORREF row = 0x123456;
  EXPECT_EQ((std::vector<COLORREF>{row, kLogRed, row, row, GetSysColor(COLOR_GRAYTEXT), row, row, row, row}), colours);
}

// The column is the program's own: Start reads columns 0 and 1, and an apply stores nothing of it.
TEST_F(StatusColumn, IsNeitherReadByStartNorStored) {
  SettingsFiles files;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=C:\\one\r\n[COM3]\r\npath=C:\\three\r\n"));
  RunStateDouble run;
  run.board.BeginRun({1, 3}, {});
  // A failure puts the most words into the cell, so there is something to find if the column
  // leaked into the job table or the file.
  run.board.NoteOutcome(1, ReceiptOutcome::kFailed, 42);
  CSetupUnderTest page(files);
  std::vector<JobRow> started, stored;
  std::string cell;
  ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet& sheet) {
    cell = page.Cell(0);
    started = ReadJobRows(page.m_list);
    stored = ReadFullJobRows(page.m_list);
    // The click touches no row, so what the apply writes about the jobs comes from the rows as
    // they were loaded.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BALLOON, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_BALLOON).GetSafeHwnd()));
    sheet.PressApply();
  }));
  // Without this the searches below would prove nothing: the words must have been on screen to be
  // missing from the file.
  ASSERT_NE(std::string::npos, cell.find("NACK"));
  ASSERT_EQ(2u, started.size());
  EXPECT_EQ("COM1", started[0].label);
  EXPECT_EQ("C:\\one", started[0].paths);
  EXPECT_EQ("C:\\three", started[1].paths);
  ASSERT_EQ(2u, stored.size());
  EXPECT_EQ("C:\\one", stored[0].paths);
  EXPECT_EQ("C:\\one", files.ServerValue("COM1", "path"));
  const std::string text = files.ServerText();
  for (const char* word : {"printed", "failed", "NACK", "Status", "stopped"})
    EXPECT_EQ(std::string::npos, text.find(word)) << word;
}

// The whole way: rows as the page shows them, Start through run control, the board, the column.
TEST_F(StatusColumn, ARowWhosePortIsNotOnTheMachineIsScannedAndShownNotPresentUntilStop) {
  SettingsFiles files;
  testing_support::TempDir one, five;
  ASSERT_TRUE(WriteTextFile(files.serverPath, "[COM1]\r\npath=" + one.Path() + "\r\n"));
  const std::vector<int> present = PresentPorts();
  // The test needs a machine without COM5; where that port exists it stops here.
  ASSERT_TRUE(std::find(present.begin(), present.end(), 5) == present.end());
  CSetupUnderTest page(files);
  std::vector<std::string> scanning, stopped;
  {
    CEngineRunCommands engine;
    // Points at a local of this block, so it is cleared before the block ends and the engine is
    // destroyed.
    g_pRunCommands = &engine;
    ASSERT_TRUE(RunSheet({&page}, [&](CPagesSheet&) {
      // As if its adapter had been unplugged after the row was made.
      const int row = page.m_list.InsertItem(page.m_list.GetItemCount(), "COM5");
      // Only the label and the paths are filled in, the two columns that Start reads. The Status
      // cell is left for the page to write.
      page.m_list.SetItemText(row, 1, five.Path().c_str());
      engine.OnStart();
      // Both rows are awaited together: the missing port has to be reported while the port beside
      // it is scanned as usual.
      Pump(3000, [&] { return page.Cell(1).compare(0, 11, "not present") == 0 && page.Cell(0) == "0 printed, 0 failed"; });
      scanning = {page.Cell(0), page.Cell(1)};
      engine.OnStop();
      Pump(3000, [&] { return page.Cell(1).compare(0, 7, "stopped") == 0; });
      stopped = {page.Cell(0), page.Cell(1)};
    }));
    g_pRunCommands = nullptr;
  }
  // Comes after the block, when the engine that ran the job is gone, so that no journal is left
  // beside the program for a later run to find.
  DeleteFileA((testing_support::ExeDir() + "ui_pages_tests.journal").c_str());
  EXPECT_EQ((std::vector<std::string>{"0 printed, 0 failed", "not present; 0 printed, 0 failed"}), scanning);
  EXPECT_EQ((std::vector<std::string>{"stopped; 0 printed, 0 failed", "stopped; 0 printed, 0 failed"}), stopped);
}
