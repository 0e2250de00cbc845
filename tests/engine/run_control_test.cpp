// Run control with real worker threads, real folders and the sender stand-in: Start, Stop and
// Restart, the handover of a running sender, and nothing left behind after Stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "classlib/late_bound.h"
#include "engine/engine_globals.h"
#include "engine/file_names.h"
#include "engine/run_control_fixture.h"
#include "engine/scan_worker.h"
#include "support/test_support.h"

using namespace engine_test;
using namespace testing_support;

namespace {

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

DWORD TimeOf(const std::function<void()>& work) {
  const DWORD start = GetTickCount();
  work();
  return GetTickCount() - start;
}

unsigned long long NowMs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return ((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000;
}

}  // namespace

TEST_F(RunControlTest, StartWithAnEmptyTableKeepsTheLogFileAndStartsNothing) {
  const std::string log = m_senderDir / "server.log";
  ASSERT_TRUE(WriteTextFile(log, "an earlier run\r\n"));
  StartRequest request = Request({});
  request.strLogFile = log;
  m_run->OnStart(request);
  PumpUntil(nullptr, 700);
  EXPECT_EQ(1, m_logPageShown);
  EXPECT_EQ("an earlier run\r\n", ReadTextFile(log));
  EXPECT_EQ("", m_view.Text());
  EXPECT_EQ(0, g_bScanning.load());
  EXPECT_EQ(RunState::kIdle, m_run->GetState());
  EXPECT_EQ((std::vector<std::string>{"SetIconList"}), m_tray.Calls());
  m_run->OnStop();
  EXPECT_EQ(RunState::kIdle, m_run->GetState());
}

TEST_F(RunControlTest, ThreeRowsStartThreeWorkersThatScanAfterTheirFirstPause) {
  const std::vector<JobRow> rows = {
      {"COM1", Folder({{"one.txt", ReceiptText()}})},
      {"COM3", Folder({{"three.txt", ReceiptText()}})},
      {"COM12", Folder({{"twelve.txt", ReceiptText()}})},
  };
  const unsigned long long startedAt = NowMs();
  m_run->OnStart(Request(rows));
  ASSERT_TRUE(PumpUntil([&] { return CountLines("COM12 green File successfully sent!") == 1 &&
                                     CountLines("COM1 green File successfully sent!") == 1 &&
                                     CountLines("COM3 green File successfully sent!") == 1; }));
  EXPECT_EQ(1, g_bScanning.load());
  EXPECT_EQ(RunState::kRunning, m_run->GetState());
  const auto lines = m_view.Lines();
  for (const char* port : {"COM1", "COM3", "COM12"}) {
    SCOPED_TRACE(port);
    const auto started = std::find(lines.begin(), lines.end(), std::string(port) + " navy Scanning started");
    ASSERT_NE(lines.end(), started);
    const auto sending = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(std::string(port) + " black Sending file: ") == 0;
    });
    EXPECT_LT(started, sending);
  }
  auto runs = Journal();
  ASSERT_EQ(3u, runs.size());
  std::vector<std::string> ports;
  for (const SenderRun& run : runs) {
    ports.push_back(run.port);
    // The worker pauses before its first pass.
    EXPECT_GE(run.startedMs, startedAt + 400);
  }
  std::sort(ports.begin(), ports.end());
  EXPECT_EQ((std::vector<std::string>{"1", "12", "3"}), ports);

  m_run->OnStop();
  EXPECT_EQ(0, g_bScanning.load());
  EXPECT_EQ(RunState::kIdle, m_run->GetState());
}

TEST_F(RunControlTest, ALabelThatIsNotAPortScansWithPortZero) {
  m_run->OnStart(Request({{"LPT1", Folder({{"r.txt", ReceiptText()}})}}));
  ASSERT_TRUE(WaitForLines("COM0 green File successfully sent!", 1));
  EXPECT_EQ(1u, CountLines("COM0 navy Scanning started")) << ::testing::PrintToString(m_view.Lines());
  ASSERT_EQ(1u, Journal().size());
  EXPECT_EQ("0", Journal()[0].port);
}

TEST_F(RunControlTest, EachPathOfARowIsPassedInItsOrder) {
  const std::string first = Folder({{"first.txt", ReceiptText()}});
  const std::string second = Folder({{"second.txt", ReceiptText()}});
  StartRequest request = Request({{"COM2", first.substr(0, first.size() - 1) + ";;" + second + ";"}});
  // Both files are there before the start, so the first pass takes them in the row's order. With a
  // quiet time each file's would run from the worker's own first look at it, and under load a later
  // look at the second path can end its quiet time before the first path is looked at again.
  request.nQuietMs = 0;
  m_run->OnStart(request);
  ASSERT_TRUE(WaitForLines("COM2 green File successfully sent!", 2));
  const auto runs = Journal();
  ASSERT_EQ(2u, runs.size());
  EXPECT_EQ(first + "first.txt", runs[0].file);
  EXPECT_EQ(second + "second.txt", runs[1].file);
}

TEST_F(RunControlTest, RestartWhileIdleIsAStart) {
  m_run->OnRestart(Request({{"COM4", Folder()}}));
  ASSERT_TRUE(WaitForLines("COM4 navy Scanning started", 1));
  EXPECT_EQ(RunState::kRunning, m_run->GetState());
  EXPECT_EQ(1, m_logPageShown);
}

TEST_F(RunControlTest, RestartWhileScanningKeepsTheLogFileAndStartsAgain) {
  const std::string log = m_senderDir / "server.log";
  ASSERT_TRUE(WriteTextFile(log, "an earlier run\r\n"));
  StartRequest request = Request({{"COM1", Folder()}, {"COM8", Folder()}});
  request.strLogFile = log;
  m_run->OnStart(request);
  ASSERT_TRUE(WaitForLines("COM8 navy Scanning started", 1));
  ASSERT_TRUE(WaitForLines("COM1 navy Scanning started", 1));
  m_run->OnRestart(request);
  ASSERT_TRUE(WaitForLines("COM8 navy Scanning started", 2));
  ASSERT_TRUE(WaitForLines("COM1 navy Scanning started", 2));
  // Appended to at both Starts: the earlier line, then one line per row and Start. Each event
  // reaches the file after the view, so the file is waited for.
  std::string bytes;
  size_t lines = 0;
  PumpUntil([&] {
    bytes = ReadTextFile(log);
    lines = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    return lines >= 5;
  });
  EXPECT_EQ(5u, lines) << bytes;
  EXPECT_EQ(0u, bytes.find("an earlier run\r\n")) << bytes;
  for (const char* line : {"(COM1): Scanning started\r\n", "(COM8): Scanning started\r\n"}) {
    const size_t first = bytes.find(line);
    ASSERT_NE(std::string::npos, first) << line;
    EXPECT_NE(std::string::npos, bytes.find(line, first + 1)) << line;
  }
  EXPECT_EQ(2, m_logPageShown);
}

TEST_F(RunControlTest, EachStoredJobOfAnAbsentPortGetsOneLineAtStart) {
  StartRequest request = Request({{"COM1", Folder()}});
  request.absentPorts = {5, 40};
  m_run->OnStart(request);
  ASSERT_TRUE(WaitForLines("COM1 navy Scanning started", 1));
  EXPECT_EQ(1u, CountLines("COM5 red not scanned: port not present")) << ::testing::PrintToString(m_view.Lines());
  EXPECT_EQ(1u, CountLines("COM40 red not scanned: port not present"));
  EXPECT_EQ(0u, CountLines("COM1 red not scanned: port not present"));
}

TEST_F(RunControlTest, TwoStartsInARowStartOneSetOfWorkers) {
  const StartRequest request = Request({{"COM1", Folder({{"a.txt", ReceiptText()}, {"b.txt", ReceiptText()}})}});
  m_run->OnStart(request);
  m_run->OnStart(request);
  ASSERT_TRUE(WaitForLines("COM1 green File successfully sent!", 2));
  PumpUntil(nullptr, 1200);
  EXPECT_EQ(1u, CountLines("COM1 navy Scanning started"));
  EXPECT_EQ(2u, Journal().size());
  EXPECT_EQ(1, m_logPageShown);
}

TEST_F(RunControlTest, StopDuringALongSendHandsItOverAndTheNextStartFilesItOnce) {
  const std::string folder = Folder({{"slow.txt", ReceiptText(0, 3000)}});
  const StartRequest request = Request({{"COM3", folder}});
  m_run->OnStart(request);
  // Its sender runs: a receipt only claimed when Stop comes is not sent at all.
  ASSERT_TRUE(PumpUntil("its sender to run", [&] { return m_run->Ledger().CountIn(ReceiptState::kRunning) == 1; }));
  const DWORD stopMs = TimeOf([&] { m_run->OnStop(); });
  EXPECT_LT(stopMs, kStopGraceMs);
  EXPECT_EQ(1u, m_run->Ledger().CountIn(ReceiptState::kRunning));
  EXPECT_TRUE(FileExists(folder + "slow.txt"));

  m_run->OnStart(request);
  ASSERT_TRUE(WaitForLines("COM3 green File successfully sent!", 1));
  PumpUntil(nullptr, 1200);
  EXPECT_EQ(1u, Journal().size());
  EXPECT_EQ((std::vector<std::string>{"slow.txt"}), ListFiles(folder + "done"));
  EXPECT_TRUE(ListFiles(folder).empty());
  const auto lines = m_view.Lines();
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "COM3 black Sending file: \"" + folder + "slow.txt\""));
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "COM3 black Still sending file: \"" + folder + "slow.txt\""));
  EXPECT_EQ(0u, m_run->Ledger().CountIn(ReceiptState::kRunning));
}

TEST_F(RunControlTest, ASenderHandedOverToAPortWithoutARowIsStillFiled) {
  const std::string folder = Folder({{"slow.txt", ReceiptText(42, 1500)}});
  m_run->OnStart(Request({{"COM5", folder}}));
  // Its sender runs: a receipt only claimed when Stop comes is not sent at all.
  ASSERT_TRUE(PumpUntil("its sender to run", [&] { return m_run->Ledger().CountIn(ReceiptState::kRunning) == 1; }));
  m_run->OnStop();
  ASSERT_EQ(1u, m_run->Ledger().CountIn(ReceiptState::kRunning));

  m_run->OnStart(Request({}));
  ASSERT_TRUE(WaitForLines("COM5 red NACK received (negative answer from the ECR)!", 1));
  ASSERT_TRUE(PumpUntil([&] { return ListFiles(folder + "error").size() == 1; }));
  // The claim goes right after the move, once the journal has closed the send.
  EXPECT_TRUE(PumpUntil([&] { return m_run->Ledger().Count() == 0; }));
  EXPECT_EQ(1u, Journal().size());
}

TEST_F(RunControlTest, StopWhileWorkersWriteLinesEndsThemAllWithoutForce) {
  std::vector<JobRow> rows;
  for (int port = 1; port <= 12; ++port) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 20; ++i) files.push_back({"r" + std::to_string(i) + ".txt", ReceiptText()});
    rows.push_back({"COM" + std::to_string(port), Folder(files)});
  }
  m_run->OnStart(Request(rows));
  ASSERT_TRUE(PumpUntil([&] {
    const auto lines = m_view.Lines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
             return line.find("File successfully sent!") != std::string::npos;
           }) >= 12;
  }));
  const DWORD stopMs = TimeOf([&] { m_run->OnStop(); });
  EXPECT_LT(stopMs, kStopGraceMs);
  EXPECT_EQ(RunState::kIdle, m_run->GetState());
  // Nothing sent twice, nothing lost: every send is filed, or handed over to the next Start.
  const size_t handedOver = m_run->Ledger().CountIn(ReceiptState::kRunning);
  PumpUntil(nullptr, 1000);
  size_t filed = 0;
  for (const auto& folder : m_folders) filed += ListFiles(*folder / "done").size();
  const auto runs = Journal();
  EXPECT_EQ(runs.size(), filed + handedOver);
  std::set<std::string> files;
  for (const SenderRun& run : runs) files.insert(run.file);
  EXPECT_EQ(runs.size(), files.size());
}

TEST_F(RunControlTest, AMissingSenderEndsOnlyTheWorkerThatMetIt) {
  const std::string withFile = Folder({{"a.txt", ReceiptText()}});
  const std::string empty = Folder();
  StartRequest request = Request({{"COM1", withFile}, {"COM2", empty}});
  request.strSenderPath = m_senderDir / "absent\\vintrawin.exe";
  m_run->OnStart(request);
  ASSERT_TRUE(WaitForLines("COM1 red Error executing vintrawin.exe!", 1));
  EXPECT_EQ(1, g_bScanning.load());

  // The other worker still scans: it tries the file dropped into its folder now.
  ASSERT_TRUE(WriteTextFile(empty + "b.txt", ReceiptText()));
  ASSERT_TRUE(WaitForLines("COM2 red Error executing vintrawin.exe!", 1));
  PumpUntil(nullptr, 1200);
  EXPECT_EQ(1u, CountLines("COM1 red Error executing vintrawin.exe!"));
  EXPECT_TRUE(FileExists(withFile + "a.txt"));
  m_run->OnStop();
}

TEST_F(RunControlTest, ALogFileThatCannotBeOpenedIsSaidAndScanningGoesOn) {
  StartRequest request = Request({{"COM6", Folder({{"r.txt", ReceiptText()}})}});
  request.strLogFile = m_senderDir / "missing folder\\server.log";
  m_run->OnStart(request);
  ASSERT_TRUE(WaitForLines("COM6 green File successfully sent!", 1));
  const auto lines = m_view.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(0u, lines[0].find("- red Cannot open log file \"" + request.strLogFile + "\": ")) << lines[0];
  EXPECT_GT(lines[0].size(), std::string("- red Cannot open log file \"" + request.strLogFile + "\": ").size());
}

TEST_F(RunControlTest, NoThreadAndNoHandleIsLeftAfterStop) {
  std::vector<JobRow> rows;
  for (int port = 1; port <= 8; ++port) rows.push_back({"COM" + std::to_string(port), Folder({{"r.txt", ReceiptText()}})});
  const StartRequest request = Request(rows);
  // Every file filed: no sender is running, so Stop hands nothing over.
  size_t sent = 8;
  const auto filed = [&] {
    size_t done = 0;
    for (const auto& folder : m_folders) done += ListFiles(*folder / "done").size();
    return done == sent;
  };
  // A first round lets the system set up what it keeps for the process (caches, helper threads).
  m_run->OnStart(request);
  ASSERT_TRUE(PumpUntil(filed));
  m_run->OnStop();
  // The notifications are closed after Stop has returned.
  const auto closed = [&] { return m_run->NotificationsToClose() == 0; };
  ASSERT_TRUE(PumpUntil(closed));

  // The system also makes some handles of its own the first time they are needed (the event of a
  // lock first waited for, the debug-output mutex), and under load that can fall into any round;
  // a handle or thread that a run leaves falls into every round.
  std::string rounds;
  bool clean = false;
  for (int round = 1; round <= 3 && !clean; ++round) {
    const int threads = ThreadCount();
    const int handles = HandleCount();
    ASSERT_GT(threads, 0);
    ASSERT_GT(handles, 0);
    for (auto& folder : m_folders) WriteTextFile(*folder / ("again" + std::to_string(round) + ".txt"), ReceiptText());
    sent += 8;
    m_run->OnStart(request);
    ASSERT_TRUE(PumpUntil(filed));
    EXPECT_GT(ThreadCount(), threads);
    m_run->OnStop();
    ASSERT_TRUE(PumpUntil(closed));
    ASSERT_EQ(0u, m_run->Ledger().CountIn(ReceiptState::kRunning));
    // Stop returns once the workers have ended their work; their threads leave right after.
    PumpUntil("the workers' threads to have left", [&] { return ThreadCount() <= threads; }, 5000);
    const int threadsAfter = ThreadCount();
    const int handlesAfter = HandleCount();
    clean = threadsAfter == threads && handlesAfter == handles;
    rounds += " threads " + std::to_string(threads) + "->" + std::to_string(threadsAfter) + ", handles " +
              std::to_string(handles) + "->" + std::to_string(handlesAfter) + ";";
  }
  EXPECT_TRUE(clean) << "every round left something:" << rounds;
}

// The tray's count of printing ports: a port whose sender cannot be started pauses and does not
// count, and none counts once Stop has returned.
TEST_F(RunControlTest, PrintingPortsLeaveOutAPortPausingForItsSenderAndAllAfterStop) {
  const std::string stuck = Folder({{"r.txt", ReceiptText()}});
  StartRequest request = Request({{"COM1", stuck}, {"COM2", Folder()}, {"COM3", Folder()}});
  request.strSenderPath = m_senderDir / "missing\\vintrawin.exe";
  m_run->OnStart(request);
  ASSERT_TRUE(PumpUntil("COM1 to pause for its sender while COM2 and COM3 scan", [&] {
    return CountLines("COM1 red Error executing vintrawin.exe!") == 1 && m_run->PrintingPorts() == 2;
  }));
  EXPECT_TRUE(FileExists(stuck + "r.txt"));
  m_run->OnStop();
  EXPECT_EQ(0, m_run->PrintingPorts());
}

// The window goes while two senders print: the quick one is waited for within the grace period;
// the slow one is left to FinishPrints, which waits for it (the tray icon stays meanwhile) and
// files it into the log file, so that an ordinary Exit never leaves an interrupted print.
TEST_F(RunControlTest, ClosingWaitsForARunningSenderAndFinishesTheSlowOneBeforeQuitting) {
  const std::string log = m_senderDir / "server.log";
  // Each sender says when it has read its receipt: the window goes while both print (a receipt
  // only claimed when the window goes is not sent at all, which a loaded machine can make happen).
  const std::string quickStarted = m_senderDir / "quick.started";
  const std::string slowStarted = m_senderDir / "slow.started";
  const std::string quick = Folder({{"quick.txt", "#started " + quickStarted + "\n" + ReceiptText(0, 300)}});
  const std::string slow = Folder({{"slow.txt", "#started " + slowStarted + "\n" + ReceiptText(0, 4000)}});
  StartRequest request = Request({{"COM1", quick}, {"COM2", slow}});
  request.strLogFile = log;
  m_run->OnStart(request);
  ASSERT_TRUE(PumpUntil("both senders to have read their receipts",
                        [&] { return FileExists(quickStarted) && FileExists(slowStarted); }));
  m_run->EndScanning();
  EXPECT_EQ((std::vector<std::string>{"quick.txt"}), ListFiles(quick + "done"));
  EXPECT_EQ(RunState::kIdle, m_run->GetState());
  EXPECT_TRUE(FileExists(slow + "slow.txt"));
  EXPECT_EQ(std::vector<int>{2}, m_run->PortsStillPrinting());

  m_run->FinishPrints(30000);
  EXPECT_TRUE(m_run->PortsStillPrinting().empty());
  EXPECT_EQ((std::vector<std::string>{"slow.txt"}), ListFiles(slow + "done"));
  EXPECT_EQ(2u, Journal().size());
  EXPECT_EQ(0u, m_run->Ledger().Count());
  const std::string text = ReadTextFile(log);
  EXPECT_NE(std::string::npos, text.find("(COM2): Still sending file: \"" + slow + "slow.txt\"\r\n")) << text;
  EXPECT_EQ(2u, CountOf(text, "File successfully sent!\r\n")) << text;
  EXPECT_EQ("", ReadTextFile(JournalPath()));
}

// What the server was doing when it died is read back at the next Start: a print that never
// ended goes to error\ with a red line and is never sent again by itself; one that ended is filed
// by its exit code; a file that changed since may be the content that printed, so it goes to
// error\ too, with a line that says so.
TEST_F(RunControlTest, SendsLeftOpenByAnEarlierRunAreFiledAndNeverSentAgain) {
  const std::string folder = Folder({{"interrupted.txt", ReceiptText()}, {"printed.txt", ReceiptText()},
                                     {"nack.txt", ReceiptText()}, {"rewritten.txt", ReceiptText()}});
  struct Case {
    const char* name;
    bool ended;
    DWORD code;
  };
  const Case cases[] = {
      {"interrupted.txt", false, 0}, {"printed.txt", true, 0},  {"nack.txt", true, 42},
      {"rewritten.txt", false, 0},   {"gone.txt", false, 0},
  };
  {
    CReceiptLedger earlier(JournalPath());
    ASSERT_EQ(JournalOpening::kOpen, earlier.OpenJournal().opening);
    for (const Case& c : cases) {
      ReceiptFile file;
      file.nPort = 3;
      file.strSent = folder + c.name;
      file.wstrBase = WideFromAnsi(folder);
      file.wstrName = WideFromAnsi(c.name);
      file.identity = FileExists(file.strSent) ? IdentityOf(file.strSent) : FileIdentity();
      Receipt* receipt = earlier.Claim(file, ReceiptKey(file.identity, file.FullPath()), &earlier);
      ASSERT_NE(nullptr, receipt);
      ASSERT_TRUE(earlier.Sent(*receipt));
      if (c.ended) earlier.Ended(*receipt, c.code, 0);
    }
  }  // the server dies
  ASSERT_TRUE(WriteTextFile(folder + "rewritten.txt", ReceiptText() + "the next receipt under the same name\n"));
  m_run = std::make_unique<CRunControl>(JournalPath());

  m_run->OnStart(Request({{"COM3", folder}}));
  const auto interruptedLines = [this] {
    const auto lines = m_view.Lines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("Print interrupted") != std::string::npos; });
  };
  ASSERT_TRUE(PumpUntil([&] {
    return ListFiles(folder + "done").size() == 1 && ListFiles(folder + "error").size() == 3 &&
           ListFiles(folder).empty() && m_run->Ledger().Count() == 0 && interruptedLines() >= 3;
  }));
  PumpUntil(nullptr, 300);
  m_run->OnStop();
  EXPECT_EQ((std::vector<std::string>{"printed.txt"}), ListFiles(folder + "done"));
  EXPECT_EQ((std::vector<std::string>{"interrupted.txt", "nack.txt", "rewritten.txt"}), ListFiles(folder + "error"));
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(1u, CountLines("COM3 red File changed while it was being printed, nobody knows which content the printer "
                           "got: \"" + folder + "rewritten.txt\" is in error\\; check the printer before putting it back"));
  for (const char* name : {"interrupted.txt", "rewritten.txt", "gone.txt"}) {
    EXPECT_EQ(1u, CountLines("COM3 red Print interrupted (the server ended while sending \"" + folder + name +
                             "\"): check the printer before putting the file back"))
        << name;
  }
  EXPECT_EQ(3, interruptedLines());
  EXPECT_EQ(0u, m_run->Ledger().Count());
  EXPECT_EQ("", ReadTextFile(JournalPath()));
}

TEST_F(RunControlTest, AJournalThatCannotBeWrittenIsSaidAtStartAndSendingGoesOn) {
  m_run = std::make_unique<CRunControl>(m_senderDir / "no such folder\\server.journal");
  const std::string folder = Folder({{"a.txt", ReceiptText()}});
  m_run->OnStart(Request({{"COM3", folder}}));
  ASSERT_TRUE(WaitForLines("COM3 green File successfully sent!", 1));
  m_run->OnStop();
  const auto lines = m_view.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(0u, lines[0].find("- red Cannot write the receipt journal \"" + m_senderDir.Path() +
                              "no such folder\\server.journal\", sending goes on without it: "))
      << lines[0];
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(folder + "done"));
}

// A worker held in a call that does not return is never killed: after the grace period its call
// is broken where the system can, and otherwise it is left behind with one red line. Either way
// no lock is left held (memory can be had and lines logged after it), the other ports print on,
// and a worker left behind ends without a word once its call returns.
TEST_F(RunControlTest, AWorkerHeldInACallThatDoesNotReturnIsNeverKilled) {
  const std::string leftBehindLine =
      "COM3 red Worker did not stop within the grace period and was left behind: a call it made does not return "
      "(a share or disk that does not answer); what it holds is finished when it returns";
  const struct {
    const char* what;
    bool cancellable;  // a call the system's cancel can break
    bool systemCancels;  // the system has the cancel (Vista and later)
  } cases[] = {{"a call the system can break", true, true},
               {"a call nothing can break", false, true},
               {"a breakable call on a system without the cancel (XP)", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLateBoundRefusedForTests(!c.systemCancels);
    const bool cancellable = c.cancellable && c.systemCancels;
    const size_t linesBefore = m_view.Lines().size();
    const size_t sendsBefore = Journal().size();
    const auto countNew = [&](const std::string& line) {
      const auto lines = m_view.Lines();
      return static_cast<size_t>(std::count(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end(), line));
    };
    const std::string stuck = Folder({{"a.txt", ReceiptText()}});
    const std::string other = Folder({{"b.txt", ReceiptText()}});
    HangingListing hanging(stuck, c.cancellable);
    ASSERT_TRUE(hanging.IsReady());
    StartRequest request = Request({{"COM3", stuck}, {"COM4", other}});
    request.pfnFindFirst = &ListingThatHangs;

    m_run->OnStart(request);
    ASSERT_TRUE(PumpUntil([&] { return countNew("COM4 green File successfully sent!") == 1 && hanging.held.load() == 1; }));
    m_run->OnStop();
    EXPECT_EQ(RunState::kIdle, m_run->GetState());
    EXPECT_EQ(cancellable ? 0u : 1u, countNew(leftBehindLine)) << ::testing::PrintToString(m_view.Lines());
    EXPECT_EQ(cancellable ? 0u : 1u, m_run->LeftBehind());

    // Memory and the log lock are free: another thread allocates and logs at once.
    CHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    const HWND view = m_view.Get();
    std::thread after([&] {
      std::vector<std::string> lots(100000, std::string(40, 'x'));
      LogEvent("after the stop\r\n", 9, view, nullptr, kLogNavy, true);
      SetEvent(done.Get());
    });
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(done.Get(), 0) == WAIT_OBJECT_0; }, 10000));
    after.join();
    // Another thread's line reaches the view with the next batch.
    EXPECT_TRUE(PumpUntil("the other thread's line in the view", [&] { return countNew("COM9 navy after the stop") == 1; }));

    // Both ports print again; the file the held worker never reached is sent by its new worker.
    ASSERT_TRUE(WriteTextFile(other + "c.txt", ReceiptText()));
    m_run->OnStart(request);
    ASSERT_TRUE(PumpUntil([&] { return ListFiles(stuck + "done").size() == 1 && ListFiles(other + "done").size() == 2; }));
    // The call returns: the event for the one nothing breaks, a byte for the read.
    SetEvent(hanging.release.Get());
    DWORD written = 0;
    WriteFile(hanging.writeEnd.Get(), "x", 1, &written, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_run->LeftBehind() == 0; }));
    const size_t lines = m_view.Lines().size();
    PumpUntil(nullptr, 700);
    m_run->OnStop();
    EXPECT_EQ(lines, m_view.Lines().size()) << "the worker left behind said something after its call returned";
    EXPECT_EQ(sendsBefore + 3, Journal().size());
    SetLateBoundRefusedForTests(false);
  }
}
