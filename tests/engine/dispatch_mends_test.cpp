// What the pass does so that no receipt is lost or printed twice: taken names in done\, files
// that cannot be filed, files still being written, over-long paths, and a stop mid-send.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/dispatch_fixture.h"
#include "engine/engine_globals.h"
#include "engine/file_names.h"
#include "engine/send_outcome.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"
#include "support/window_text.h"

using namespace engine_test;
using namespace testing_support;

namespace {

using DispatchMends = DispatchFixture;

// The line the pass writes when a file cannot be moved into its subfolder.
std::string NotFiledLine(int port, const std::string& file, const char* subfolder, DWORD error) {
  std::string text = SystemText(error);
  text.resize(text.size() - 2);
  return "COM" + std::to_string(port) + " red Could not file \"" + file + "\" into " + subfolder + ": " + text;
}

}  // namespace

TEST_F(DispatchMends, ANameTakenInDoneKeepsTheOlderFileAndFilesTheNewOneBesideIt) {
  ASSERT_TRUE(CreateDirectoryA((m_in / "done").c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(m_in / "done\\receipt.txt", "older receipt"));
  for (int i = 2; i <= 3; ++i) {
    const std::string text = ReceiptText() + "copy " + std::to_string(i);
    ASSERT_TRUE(WriteTextFile(m_in / "receipt.txt", text));
    Pass(m_in.Path());
    EXPECT_EQ(text, ReadTextFile(m_in / ("done\\receipt (" + std::to_string(i) + ").txt")));
  }
  EXPECT_EQ("older receipt", ReadTextFile(m_in / "done\\receipt.txt"));
  EXPECT_EQ((std::vector<std::string>{"receipt (2).txt", "receipt (3).txt", "receipt.txt"}), ListFiles(m_in / "done"));
  EXPECT_EQ(2u, Journal().size());
  const auto lines = m_view.Lines();
  EXPECT_EQ(2, std::count(lines.begin(), lines.end(), "COM3 green File successfully sent!"));
  EXPECT_EQ(4u, lines.size());
}

// A plain file named "done" stands where the subfolder should be, so the move cannot succeed;
// the pattern takes only *.txt, so the blocker itself is not a receipt.
TEST_F(DispatchMends, AFileThatCannotBeFiledStaysIsSaidOnceAndIsNotSentAgain) {
  ASSERT_TRUE(WriteTextFile(m_in / "done", "not a folder"));
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  const std::string scanPath = m_in / "*.txt";

  Pass(scanPath);
  const auto lines = m_view.Lines();
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("COM3 green File successfully sent!", lines[1]);
  EXPECT_EQ(NotFiledLine(3, m_in / "a.txt", "done\\", ERROR_PATH_NOT_FOUND), lines[2]);
  EXPECT_TRUE(FileExists(m_in / "a.txt"));

  // Later cycles neither send it again nor say more, while the filing keeps failing.
  for (int cycle = 0; cycle < 3; ++cycle) {
    RetryUnfiled(LogTarget{3, m_view.Get(), nullptr, false}, m_state);
    Pass(scanPath);
  }
  EXPECT_EQ(1u, Journal().size());
  EXPECT_EQ(lines, m_view.Lines());
  EXPECT_TRUE(FileExists(m_in / "a.txt"));

  // Once the way is free the next cycle files it, silently and without sending it again.
  ASSERT_TRUE(DeleteFileA((m_in / "done").c_str()));
  RetryUnfiled(LogTarget{3, m_view.Get(), nullptr, false}, m_state);
  Pass(scanPath);
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "done"));
  EXPECT_FALSE(FileExists(m_in / "a.txt"));
  EXPECT_EQ(1u, Journal().size());
  EXPECT_EQ(lines, m_view.Lines());
  EXPECT_TRUE(m_state.unfiled.empty());
  EXPECT_EQ(0u, m_claims.Count());
}

TEST_F(DispatchMends, AnUnfiledFileThatChangesIsANewReceiptAndOneThatGoesIsForgotten) {
  ASSERT_TRUE(WriteTextFile(m_in / "error", "not a folder"));
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText(42)));
  const std::string scanPath = m_in / "*.txt";
  Pass(scanPath);
  ASSERT_EQ(1u, m_state.unfiled.size());

  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText(42) + "a new receipt under the old name\n"));
  RetryUnfiled(LogTarget{3, m_view.Get(), nullptr, false}, m_state);
  Pass(scanPath);
  const auto runs = Journal();
  ASSERT_EQ(2u, runs.size());
  EXPECT_NE(runs[0].size, runs[1].size);
  ASSERT_EQ(1u, m_state.unfiled.size());

  ASSERT_TRUE(DeleteFileA((m_in / "a.txt").c_str()));
  RetryUnfiled(LogTarget{3, m_view.Get(), nullptr, false}, m_state);
  EXPECT_TRUE(m_state.unfiled.empty());
  EXPECT_EQ(0u, m_claims.Count());
}

TEST_F(DispatchMends, AFileStillBeingWrittenIsSkippedSilentlyThenSentOnce) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  {
    CHeldFile writer(m_in / "a.txt");
    ASSERT_TRUE(writer.IsHeld());
    Pass(m_in.Path());
    Pass(m_in.Path());
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ("", m_view.Text());
    EXPECT_TRUE(FileExists(m_in / "a.txt"));
  }
  Pass(m_in.Path());
  Pass(m_in.Path());
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), SentNames());
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "done"));
}

// Paths that do not fit the rooms the sender and the filing use: one red line per run, the file
// stays, and the files beside it go on as usual.
TEST_F(DispatchMends, OverLongPathsAreNotSentAndSaidOncePerRun) {
  const size_t base = m_in.Path().size();
  ASSERT_LT(base, 200u);
  struct LongCase {
    const char* what;
    size_t fullLength;
  };
  const LongCase cases[] = {
      {"command line would not fit", 230},
      {"target in error\\ would not fit", 257},
  };
  std::vector<std::string> expectedLines;
  for (const LongCase& c : cases) {
    const std::string name = std::string(c.fullLength - base - 4, 'n') + ".txt";
    ASSERT_TRUE(WriteTextFile(m_in / name, ReceiptText())) << c.what;
    expectedLines.push_back("COM3 red Path too long, file not sent: \"" + (m_in / name) + "\"");
  }
  ASSERT_TRUE(WriteTextFile(m_in / "short.txt", ReceiptText()));

  Pass(m_in.Path());
  Pass(m_in.Path());

  EXPECT_EQ((std::vector<std::string>{"short.txt"}), SentNames());
  std::vector<std::string> tooLong;
  for (const std::string& line : m_view.Lines()) {
    if (line.find("Path too long") != std::string::npos) tooLong.push_back(line);
  }
  std::sort(tooLong.begin(), tooLong.end());
  std::sort(expectedLines.begin(), expectedLines.end());
  EXPECT_EQ(expectedLines, tooLong);
  EXPECT_EQ(2u, ListFiles(m_in.Path()).size());

  // A new run (a new worker) says it again, once.
  CWorkerState nextRun(m_hStop.Get(), m_claims);
  Pass(m_in.Path(), nextRun);
  Pass(m_in.Path(), nextRun);
  EXPECT_EQ(2 * expectedLines.size() + 2, m_view.Lines().size());
}

TEST_F(DispatchMends, AStopWhileTheSenderRunsHandsItOverAndTheFileIsFiledOnce) {
  ASSERT_TRUE(WriteTextFile(m_in / "slow.txt", ReceiptText(0, 1500)));
  const HWND view = m_view.Get();
  PassResult result = PassResult::kCompleted;
  const std::string scanPath = m_in.Path();
  RunPumping([&] {
    std::thread worker([&] { result = ProcessPathSpec(scanPath.c_str(), 9, view, nullptr, false, m_state); });
    // Stopped once the sender runs and is waited for.
    WaitUntil([] { return InterlockedCompareExchange(&g_nSendersRunning, 0, 0) > 0; });
    SetEvent(m_hStop.Get());
    worker.join();
  });
  EXPECT_EQ(PassResult::kStopped, result);
  ASSERT_EQ(1u, m_state.pending.size());
  EXPECT_TRUE(FileExists(m_in / "slow.txt"));
  EXPECT_EQ(1u, m_claims.Count());
  EXPECT_EQ(0, g_nSendersRunning);

  // Another pass while it is handed over does not send it again.
  CWorkerState other(nullptr, m_claims);
  Pass(m_in.Path(), other);
  EXPECT_EQ(1u, m_claims.Count());

  ResetEvent(m_hStop.Get());
  bool finished = false;
  RunPumping([&] { finished = FinishPendingSends(LogTarget{9, view, nullptr, false}, m_state); });
  EXPECT_TRUE(finished);
  EXPECT_EQ((std::vector<std::string>{
                "COM9 black Sending file: \"" + (m_in / "slow.txt") + "\"",
                "COM9 black Still sending file: \"" + (m_in / "slow.txt") + "\"",
                "COM9 green File successfully sent!",
            }),
            m_view.Lines());
  EXPECT_EQ((std::vector<std::string>{"slow.txt"}), SentNames());
  EXPECT_EQ((std::vector<std::string>{"slow.txt"}), ListFiles(m_in / "done"));
  EXPECT_EQ(0u, m_claims.Count());
  EXPECT_TRUE(m_state.pending.empty());
}

TEST_F(DispatchMends, AnExitCodeThatCannotBeReadIsSaidInMaroonAndTheFileGoesToError) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  // A handle that may only wait: its exit code cannot be read.
  const CHandle waitOnly = StartSenderWithRights(2, SYNCHRONIZE);
  ASSERT_TRUE(waitOnly);
  DWORD sysError = 0;
  bool stopped = false;
  const DWORD code = WaitForSender(waitOnly.Get(), &sysError, nullptr, &stopped);
  EXPECT_EQ(kExitCodeUnreadable, code);
  ASSERT_NE(0u, sysError);

  ASSERT_TRUE(CreateDirectoryA((m_in / "error").c_str(), nullptr));
  SentFile file;
  file.nPort = 2;
  file.strFile = m_in / "a.txt";
  file.wstrBase = WideFromAnsi(m_in.Path());
  file.wstrName = L"a.txt";
  const HWND view = m_view.Get();
  RunPumping([&] { ConcludeSend(LogTarget{2, view, nullptr, true}, file, code, sysError, m_state); });
  std::string systemText = SystemText(sysError);
  systemText.resize(systemText.size() - 2);
  EXPECT_EQ((std::vector<std::string>{"COM2 maroon Error getting exit code!", "COM2 maroon Error message: " + systemText}),
            m_view.Lines());
  EXPECT_EQ((std::vector<std::string>{"Balloon 2 12 " + std::string(server_window::kAppTitle) + "|Error getting exit code!\r\n"}),
            m_tray.Balloons());
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "error"));
}
