// The status board on its own: counts by outcome, the last receipt, each port's condition, the
// day's end, a sender's minutes, and the calls that reach it through a log target.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_test_support.h"
#include "engine/port_status.h"
#include "engine/sender_contract.h"

using namespace engine_test;

namespace {

// A board whose run scans ports 1 to 4, on a clock the test holds.
struct Scanning {
  // The half minute matters: it lets the cases below tell a full 60 seconds from a mere change of
  // the minute shown.
  CTestClock clock{At(2026, 12, 16, 14, 5, 30)};
  // Must stay declared after the clock, since members are built in order of declaration and the
  // board takes its time from that clock.
  CPortStatusBoard board{clock.Fn()};
  // The first list names the ports that have a worker in this run, the second those found not
  // present at its start.
  Scanning() { board.BeginRun({1, 2, 3, 4}, {}); }
};

// Joins both texts into one string to compare. The advice may be null, as for a printed receipt,
// and then nothing follows the bar: "sent|".
std::string Words(ReceiptOutcome outcome, DWORD code) {
  const OutcomeWords words = WordsOf(outcome, code);
  return std::string(words.what) + "|" + (words.advice ? words.advice : "");
}

}  // namespace

TEST(PortStatusBoard, EachOutcomeCountsAsPrintedOrFailedAndIsTheLastReceipt) {
  const struct {
    ReceiptOutcome outcome;
    DWORD code;
    unsigned printed, failed;
    // What is shown and the advice, joined by a bar. For kFailed the code picks the words;
    // kInterrupted and kNotSendable both come with code 0 here and still differ, so there the
    // outcome picks them.
    const char* words;
  } cases[] = {
      {ReceiptOutcome::kPrinted, 0, 1, 0, "sent|"},
      {ReceiptOutcome::kFailed, 23, 0, 1, "timeout|check the printer"},
      {ReceiptOutcome::kFailed, 42, 0, 1, "NACK|check the printer"},
      {ReceiptOutcome::kFailed, 12, 0, 1, "invalid serial number|check the settings"},
      {ReceiptOutcome::kFailed, 11, 0, 1, "general error|check the printer"},
      {ReceiptOutcome::kExitUnknown, kExitCodeUnreadable, 0, 1, "exit code unknown|check the printer"},
      {ReceiptOutcome::kInterrupted, 0, 0, 1, "interrupted|check the printer"},
      {ReceiptOutcome::kNotSendable, 0, 0, 1, "name cannot be sent|rename the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    // A new board for each case, so that the counts are those of one single outcome.
    Scanning run;
    run.board.NoteOutcome(3, c.outcome, c.code);
    const PortStatus status = run.board.Read(3);
    EXPECT_EQ(c.printed, status.nPrinted);
    EXPECT_EQ(c.failed, status.nFailed);
    ASSERT_TRUE(status.bHasLast);
    // Day, hour and minute come from the board's clock at the time of the note, here 14:05 of the
    // same day.
    EXPECT_EQ(0, status.nLastDaysAgo);
    EXPECT_EQ(14, status.wLastHour);
    EXPECT_EQ(5, status.wLastMinute);
    EXPECT_EQ(c.outcome, status.lastOutcome);
    EXPECT_EQ(c.words, Words(status.lastOutcome, status.dwLastCode));
    // Only the port's own record moves.
    EXPECT_FALSE(run.board.Read(2).bHasLast);
    EXPECT_EQ(0u, run.board.Read(2).nPrinted + run.board.Read(2).nFailed);
  }
}

TEST(PortStatusBoard, EveryExitCodeOfTheResultTableHasWordsForTheWindow) {
  size_t rows = 0;
  const SenderResult* table = SenderResultTable(&rows);
  // Without this an empty table would pass, as the loop would check nothing.
  ASSERT_GT(rows, 0u);
  for (size_t i = 0; i < rows; ++i) {
    SCOPED_TRACE(table[i].code);
    const OutcomeWords words = WordsOf(ReceiptOutcome::kFailed, table[i].code);
    // Compares the characters, not the pointers.
    EXPECT_STREQ(table[i].brief, words.what);
    // Fatal, because a row added without advice would leave the window with nothing to tell the
    // user to do.
    ASSERT_NE(nullptr, words.advice);
    EXPECT_GT(std::string(words.what).size(), 1u);
    // The words for the window must be shorter than the text of the same row.
    EXPECT_LT(std::string(words.what).size(), std::string(table[i].text).size());
  }
  // A system error outweighs the exit code: 0 with ERROR_ACCESS_DENIED is kExitUnknown, not
  // kPrinted, since a code that could not be read proves nothing about the print.
  const struct {
    DWORD code, sysError;
    ReceiptOutcome outcome;
  } exits[] = {{0, 0, ReceiptOutcome::kPrinted},
               {42, 0, ReceiptOutcome::kFailed},
               {kExitCodeUnreadable, ERROR_ACCESS_DENIED, ReceiptOutcome::kExitUnknown},
               {0, ERROR_ACCESS_DENIED, ReceiptOutcome::kExitUnknown}};
  for (const auto& e : exits) EXPECT_EQ(e.outcome, OutcomeOfExit(e.code, e.sysError)) << e.code << " " << e.sysError;
}

// The most pressing condition wins; what a worker said goes with its run.
TEST(PortStatusBoard, ThePortsConditionIsTheMostPressingOfWhatItsWorkerSaid) {
  const struct {
    const char* what;
    // Runs on a board that has already begun a run for port 3 at 14:05:30, so a case lists only
    // what differs from plain scanning.
    std::function<void(CPortStatusBoard&, CTestClock&)> steps;
    PortCondition condition;
  } cases[] = {
      {"no Start yet", [](CPortStatusBoard& b, CTestClock&) { b.EndRun(); }, PortCondition::kStopped},
      {"simply scanning", [](CPortStatusBoard&, CTestClock&) {}, PortCondition::kScanning},
      {"not present at the Start", [](CPortStatusBoard& b, CTestClock&) { b.BeginRun({3}, {3}); },
       PortCondition::kNotPresent},
      {"a folder cannot be listed", [](CPortStatusBoard& b, CTestClock&) { b.NoteFolders(3, false); },
       PortCondition::kFolderUnreachable},
      {"its folders are back",
       [](CPortStatusBoard& b, CTestClock&) {
         b.NoteFolders(3, false);
         b.NoteFolders(3, true);
       },
       PortCondition::kScanning},
      {"the sender cannot be started", [](CPortStatusBoard& b, CTestClock&) { b.NoteSenderNotStarted(3); },
       PortCondition::kSenderRetrying},
      {"the sender cannot be started, then starts",
       [](CPortStatusBoard& b, CTestClock&) {
         // A sender that starts ends the retrying. The state is then kScanning, not
         // kSenderRunning, because no minute has passed yet.
         b.NoteSenderNotStarted(3);
         b.NoteSenderRunning(3);
       },
       PortCondition::kScanning},
      {"tried again, then printed",
       [](CPortStatusBoard& b, CTestClock&) {
         // An outcome ends the retrying as well, even without a note that the sender was running.
         b.NoteSenderNotStarted(3);
         b.NoteOutcome(3, ReceiptOutcome::kPrinted, 0);
       },
       PortCondition::kScanning},
      {"a sender for less than a minute",
       [](CPortStatusBoard& b, CTestClock& c) {
         b.NoteSenderRunning(3);
         // 59 seconds after the start at 14:05:30. The minute on the clock has changed from 5 to
         // 6, but no full minute has passed.
         c.Set(At(2026, 12, 16, 14, 6, 29));
       },
       PortCondition::kScanning},
      {"a sender for a minute",
       [](CPortStatusBoard& b, CTestClock& c) {
         b.NoteSenderRunning(3);
         // Exactly 60 seconds, the first moment at which the sender shows.
         c.Set(At(2026, 12, 16, 14, 6, 30));
       },
       PortCondition::kSenderRunning},
      {"not present and a folder away", [](CPortStatusBoard& b, CTestClock&) {
         b.BeginRun({3}, {3});
         b.NoteFolders(3, false);
       },
       PortCondition::kNotPresent},
      {"no sender and a folder away",
       [](CPortStatusBoard& b, CTestClock&) {
         // The folder is noted first and the sender second; the case before has a folder noted
         // last that still does not win. Rank decides, not order.
         b.NoteFolders(3, false);
         b.NoteSenderNotStarted(3);
       },
       PortCondition::kSenderRetrying},
      {"a folder away, then Stop", [](CPortStatusBoard& b, CTestClock&) {
         b.NoteFolders(3, false);
         b.EndRun();
       },
       PortCondition::kStopped},
      {"a folder away, then Stop and Start",
       [](CPortStatusBoard& b, CTestClock&) {
         // Neither note survives into the next run; a worker that still has the trouble has to
         // note it again.
         b.NoteFolders(3, false);
         b.NoteSenderNotStarted(3);
         b.EndRun();
         b.BeginRun({3}, {});
       },
       PortCondition::kScanning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTestClock clock(At(2026, 12, 16, 14, 5, 30));
    CPortStatusBoard board(clock.Fn());
    board.BeginRun({3}, {});
    c.steps(board, clock);
    EXPECT_EQ(c.condition, board.Read(3).condition);
  }
  // A row whose port has no worker in this Start.
  Scanning run;
  // Port 3 was scanned in the first run and is left out of the second, so it reads as not scanned
  // rather than stopped.
  run.board.EndRun();
  run.board.BeginRun({1, 2}, {});
  EXPECT_EQ(PortCondition::kNotScanned, run.board.Read(3).condition);
  EXPECT_EQ(PortCondition::kScanning, run.board.Read(2).condition);
}

// Days are counted by the calendar, not in spans of 24 hours: from 23:59:58 to 00:00:03 is five
// seconds and yet one day ago. The rows also cross the end of a year and 29 February of a leap
// year.
TEST(PortStatusBoard, CountsRestartAtMidnightAndTheLastReceiptIsShownUntilTheDayAfter) {
  const struct {
    SYSTEMTIME before, after, twoDaysOn;
  } cases[] = {
      {At(2026, 12, 16, 23, 59, 58), At(2026, 12, 17, 0, 0, 3), At(2026, 12, 18, 0, 0, 3)},
      {At(2026, 12, 31, 23, 59), At(2027, 1, 1, 0, 1), At(2027, 1, 2, 12, 0)},
      {At(2028, 2, 28, 22, 0), At(2028, 2, 29, 7, 30), At(2028, 3, 1, 7, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before.wYear);
    CTestClock clock(c.before);
    CPortStatusBoard board(clock.Fn());
    board.BeginRun({1, 2}, {});
    board.NoteOutcome(1, ReceiptOutcome::kPrinted, 0);
    board.NoteOutcome(1, ReceiptOutcome::kFailed, 42);
    board.NoteOutcome(2, ReceiptOutcome::kPrinted, 0);
    EXPECT_EQ(2u, board.Totals().nPrinted);
    EXPECT_EQ(1u, board.Totals().nFailed);

    // Only the clock moves here. No call tells the board of the new day, so reading alone must
    // give counts of 0, for one port and for the totals.
    clock.Set(c.after);
    PortStatus one = board.Read(1);
    EXPECT_EQ(0u, one.nPrinted);
    EXPECT_EQ(0u, one.nFailed);
    EXPECT_EQ(0u, board.Totals().nPrinted + board.Totals().nFailed);
    ASSERT_TRUE(one.bHasLast);
    EXPECT_EQ(1, one.nLastDaysAgo);
    // The last receipt outlives the reset of the counts and keeps the time at which it was noted.
    EXPECT_EQ(c.before.wHour, one.wLastHour);
    EXPECT_EQ(ReceiptOutcome::kFailed, one.lastOutcome);

    // The first outcome of the new day starts from 0: one printed, and the failure of the day
    // before does not come back.
    board.NoteOutcome(1, ReceiptOutcome::kPrinted, 0);
    one = board.Read(1);
    EXPECT_EQ(1u, one.nPrinted);
    EXPECT_EQ(0u, one.nFailed);
    EXPECT_EQ(0, one.nLastDaysAgo);
    EXPECT_EQ(1u, board.Totals().nPrinted);

    // Port 1 had its last receipt at the second time, one day back; port 2 had its only one at the
    // first time, two days back. In the first row that is the 17th and the 16th, read on the 18th.
    clock.Set(c.twoDaysOn);
    EXPECT_EQ(1, board.Read(1).nLastDaysAgo);  // its receipt was after midnight
    EXPECT_FALSE(board.Read(2).bHasLast);      // older than yesterday
    EXPECT_EQ(0u, board.Read(1).nPrinted);
  }
}

TEST(PortStatusBoard, ASendersMinutesCountFromItsStartAcrossATakeOverAndAStop) {
  Scanning run;
  run.clock.Set(At(2026, 12, 16, 14, 0));
  // -1 means that no sender is running, which keeps it apart from 0, a sender in its first minute.
  EXPECT_EQ(-1, run.board.Read(3).nSenderMinutes);
  run.board.NoteSenderRunning(3);
  run.clock.Set(At(2026, 12, 16, 14, 0, 59));
  EXPECT_EQ(0, run.board.Read(3).nSenderMinutes);
  // 370 seconds after the start, cut down to 6 full minutes.
  run.clock.Set(At(2026, 12, 16, 14, 6, 10));
  EXPECT_EQ(6, run.board.Read(3).nSenderMinutes);
  EXPECT_EQ(PortCondition::kSenderRunning, run.board.Read(3).condition);
  // Stop leaves the sender running; whoever runs for the port next takes it over.
  run.board.EndRun();
  EXPECT_EQ(PortCondition::kStopped, run.board.Read(3).condition);
  EXPECT_EQ(6, run.board.Read(3).nSenderMinutes);
  run.clock.Set(At(2026, 12, 16, 14, 7, 0));
  run.board.BeginRun({3}, {});
  // A second note for a sender already running must not start the count anew: at 14:07 it reads 7
  // from the start at 14:00, not 0.
  run.board.NoteSenderRunning(3);
  EXPECT_EQ(7, run.board.Read(3).nSenderMinutes);
  // The outcome is what ends the sender's run on the board; EndRun above did not.
  run.board.NoteOutcome(3, ReceiptOutcome::kPrinted, 0);
  EXPECT_EQ(-1, run.board.Read(3).nSenderMinutes);
  EXPECT_EQ(PortCondition::kScanning, run.board.Read(3).condition);
  // A sender that could not be started is not running either; a clock put back reads 0 minutes.
  run.board.NoteSenderRunning(2);
  // The clock is now before the start at 14:07. A negative span would look like -1, no sender, so
  // it is held at 0.
  run.clock.Set(At(2026, 12, 16, 13, 0, 0));
  EXPECT_EQ(0, run.board.Read(2).nSenderMinutes);
  run.board.NoteSenderNotStarted(2);
  EXPECT_EQ(-1, run.board.Read(2).nSenderMinutes);
}

TEST(PortStatusBoard, NumbersThatAreNoPortAreIgnored) {
  Scanning run;
  // The values just outside the range at both ends, 0 and 256, and two further off. Reading such a
  // number must also work and gives a status without a last receipt.
  for (const int port : {0, -1, 256, 1000}) {
    run.board.NoteOutcome(port, ReceiptOutcome::kPrinted, 0);
    run.board.NoteSenderRunning(port);
    run.board.NoteFolders(port, false);
    EXPECT_FALSE(run.board.Read(port).bHasLast);
  }
  // 255 is the highest number that counts, and it does so although this run has workers for ports
  // 1 to 4 only.
  run.board.NoteOutcome(255, ReceiptOutcome::kPrinted, 0);
  EXPECT_EQ(1u, run.board.Read(255).nPrinted);
  // A total of 1 shows that the ignored notes did not slip into the sum either.
  EXPECT_EQ(1u, run.board.Totals().nPrinted);
}

TEST(PortStatusBoard, WorkersNotingAtOnceLoseNoCount) {
  Scanning run;
  constexpr int kPerThread = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&run, t] {
      // Threads 0 and 2 note on port 1, threads 1 and 3 on port 2, so each record has two writers
      // at once. Every fourth note is a failure: 500 of the 2000 of a thread.
      for (int i = 0; i < kPerThread; ++i)
        run.board.NoteOutcome(1 + t % 2, i % 4 ? ReceiptOutcome::kPrinted : ReceiptOutcome::kFailed, 42);
    });
  }
  std::atomic<bool> done{false};
  // Reads while the others write, so that reading is part of the contest too.
  std::thread reader([&] {
    while (!done) run.board.Read(1);
  });
  for (std::thread& thread : threads) thread.join();
  // Set only after the writers are joined, so reads go on as long as there are writes; the reader
  // ends by this flag alone, so it must come before its join.
  done = true;
  reader.join();
  // Four threads make 8000 notes: 6000 printed and 2000 failed, with 4000 of them on port 1. The
  // clock stands still, so no midnight can reset the counts meanwhile.
  EXPECT_EQ(4u * kPerThread * 3 / 4, run.board.Totals().nPrinted);
  EXPECT_EQ(4u * kPerThread / 4, run.board.Totals().nFailed);
  EXPECT_EQ(2u * kPerThread, run.board.Read(1).nPrinted + run.board.Read(1).nFailed);
}

// The engine's calls go to the board of the target's port, and say nothing for a worker left
// behind, as its log lines do not.
TEST(PortStatusBoard, TheCallsThroughALogTargetNoteOnItsPortUnlessItIsSilenced) {
  Scanning run;
  LogTarget log;
  log.nPort = 1;
  NoteOutcome(log, ReceiptOutcome::kPrinted);  // no board: nothing to do
  log.pBoard = &run.board;
  // ForPort gives a target for another port with the same board; log itself stays on port 1, as
  // the folder note that follows shows.
  NoteOutcome(log.ForPort(2), ReceiptOutcome::kFailed, 23);
  NoteFolders(log, false);
  NoteSenderRunning(log.ForPort(4));
  EXPECT_EQ(1u, run.board.Read(2).nFailed);
  EXPECT_EQ(23u, run.board.Read(2).dwLastCode);
  EXPECT_EQ(PortCondition::kFolderUnreachable, run.board.Read(1).condition);
  EXPECT_EQ(0, run.board.Read(4).nSenderMinutes);
  NoteSenderNotStarted(log.ForPort(4));
  EXPECT_EQ(PortCondition::kSenderRetrying, run.board.Read(4).condition);

  std::atomic<bool> silenced{true};
  // The target holds a pointer to the flag, so the flag has to outlive the calls made through it.
  log.pSilenced = &silenced;
  NoteOutcome(log, ReceiptOutcome::kPrinted);
  // Would bring port 1 back to kScanning if it got through; that it stays unreachable below shows
  // the note was dropped.
  NoteFolders(log, true);
  NoteSenderRunning(log);
  // The silence goes along with ForPort: port 3 stays at kScanning instead of kSenderRetrying.
  NoteSenderNotStarted(log.ForPort(3));
  EXPECT_EQ(0u, run.board.Read(1).nPrinted);
  EXPECT_EQ(PortCondition::kFolderUnreachable, run.board.Read(1).condition);
  EXPECT_EQ(-1, run.board.Read(1).nSenderMinutes);
  EXPECT_EQ(PortCondition::kScanning, run.board.Read(3).condition);
}
