// The status board as real passes fill it: each place where the engine decides about a receipt or
// a port notes it on the board of the port, through the worker's log target.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/dispatch_fixture.h"
#include "engine/file_names.h"
#include "engine/receipt_filing.h"
#include "engine/sender_contract.h"

using namespace engine_test;
using namespace testing_support;

namespace {

class StatusCalls : public DispatchFixture {
 protected:
  void SetUp() override {
    DispatchFixture::SetUp();
    m_board.BeginRun({3}, {});
    m_pBoard = &m_board;
  }

  // Claims m_in's a.txt for port 3, as a pass does before it sends it.
  Receipt* ClaimA() {
    ReceiptFile file;
    file.nPort = 3;
    file.strSent = m_in / "a.txt";
    file.wstrBase = WideFromAnsi(m_in.Path());
    file.wstrName = L"a.txt";
    return m_ledger.Claim(file, "a", m_state.Owner());
  }

  CTestClock m_clock{At(2026, 12, 16, 14, 0)};
  CPortStatusBoard m_board{m_clock.Fn()};
};

}  // namespace

TEST_F(StatusCalls, EachSenderOutcomeOfAPassIsCountedAndIsThePortsLastReceipt) {
  const struct {
    unsigned long code;
    unsigned printed, failed;
    ReceiptOutcome last;
  } steps[] = {
      {0, 1, 0, ReceiptOutcome::kPrinted},
      {42, 1, 1, ReceiptOutcome::kFailed},
      {23, 1, 2, ReceiptOutcome::kFailed},
      {0, 2, 2, ReceiptOutcome::kPrinted},
  };
  int n = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.code);
    ASSERT_TRUE(WriteTextFile(m_in / ("r" + std::to_string(++n) + ".txt"), ReceiptText(step.code)));
    EXPECT_EQ(PassResult::kCompleted, Pass(m_in.Path()));
    const PortStatus status = m_board.Read(3);
    EXPECT_EQ(step.printed, status.nPrinted);
    EXPECT_EQ(step.failed, status.nFailed);
    ASSERT_TRUE(status.bHasLast);
    EXPECT_EQ(step.last, status.lastOutcome);
    EXPECT_EQ(step.code, status.dwLastCode);
    EXPECT_EQ(-1, status.nSenderMinutes);  // it has ended
    EXPECT_EQ(PortCondition::kScanning, status.condition);
  }
  EXPECT_EQ(0u, m_board.Read(4).nPrinted + m_board.Read(4).nFailed);
}

TEST_F(StatusCalls, AFolderThatCannotBeReachedShowsUntilItIsBack) {
  TempDir root;
  const std::string missing = root / "missing";
  Pass(missing);
  EXPECT_EQ(PortCondition::kFolderUnreachable, m_board.Read(3).condition);
  Pass(missing);
  EXPECT_EQ(PortCondition::kFolderUnreachable, m_board.Read(3).condition);
  // Another path of the same job that can be reached does not hide it.
  Pass(m_in.Path());
  EXPECT_EQ(PortCondition::kFolderUnreachable, m_board.Read(3).condition);
  ASSERT_TRUE(CreateDirectoryA(missing.c_str(), nullptr));
  Pass(missing);
  EXPECT_EQ(PortCondition::kScanning, m_board.Read(3).condition);
}

TEST_F(StatusCalls, ASenderThatCannotBeStartedIsThePortsConditionAndCountsNothing) {
  UseSender(m_senderDir / "absent.exe");
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  EXPECT_EQ(PassResult::kSenderMissing, Pass(m_in.Path()));
  const PortStatus status = m_board.Read(3);
  EXPECT_EQ(PortCondition::kSenderRetrying, status.condition);
  EXPECT_EQ(0u, status.nPrinted + status.nFailed);
  EXPECT_FALSE(status.bHasLast);
  EXPECT_EQ(-1, status.nSenderMinutes);
}

TEST_F(StatusCalls, ASenderRunsOnTheBoardFromItsStartUntilItsOutcome) {
  const std::string marker = m_senderDir / "started";
  ASSERT_TRUE(WriteTextFile(m_in / "slow.txt", Tagged("slow", 1500, marker)));
  std::atomic<bool> seen{false};
  std::thread watcher([&] {
    seen = WaitForFile(marker, 20000) && WaitUntil([&] { return m_board.Read(3).nSenderMinutes == 0; }, 5000, 5);
    // Three minutes later, as far as the board knows.
    m_clock.Set(At(2026, 12, 16, 14, 3, 5));
    seen = seen && m_board.Read(3).condition == PortCondition::kSenderRunning && m_board.Read(3).nSenderMinutes == 3;
  });
  Pass(m_in.Path());
  watcher.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(-1, m_board.Read(3).nSenderMinutes);
  EXPECT_EQ(1u, m_board.Read(3).nPrinted);
  EXPECT_EQ(3, m_board.Read(3).wLastMinute);
}

// A sender handed over by a Stop is running for whoever takes it over, also for a board that did
// not see it start (a server started anew, whose journal names a sender still running).
TEST_F(StatusCalls, ASenderTakenOverRunsOnTheBoardOfWhoeverWaitsForIt) {
  const std::string marker = m_senderDir / "started";
  ASSERT_TRUE(WriteTextFile(m_in / "slow.txt", Tagged("slow", 1500, marker)));
  std::thread stopper([&] {
    if (WaitForFile(marker, 20000)) SetEvent(m_hStop.Get());
  });
  EXPECT_EQ(PassResult::kStopped, Pass(m_in.Path()));
  stopper.join();
  ResetEvent(m_hStop.Get());
  ASSERT_EQ(1u, m_ledger.CountIn(ReceiptState::kRunning));

  CTestClock clock(At(2026, 12, 16, 15, 0));
  CPortStatusBoard fresh(clock.Fn());
  fresh.BeginRun({3}, {});
  m_pBoard = &fresh;
  std::atomic<bool> seen{false};
  std::thread watcher([&] { seen = WaitUntil([&] { return fresh.Read(3).nSenderMinutes == 0; }, 20000, 5); });
  EXPECT_EQ(CarryResult::kNoneLeft, Carry());
  watcher.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(-1, fresh.Read(3).nSenderMinutes);
  EXPECT_EQ(1u, fresh.Read(3).nPrinted);
  EXPECT_EQ(0u, m_board.Read(3).nPrinted);  // the first board saw it start, not end
  EXPECT_EQ(0, m_board.Read(3).nSenderMinutes);
}

TEST_F(StatusCalls, AnExitCodeThatCannotBeReadCountsAsFailed) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  Receipt* receipt = ClaimA();
  ASSERT_NE(nullptr, receipt);
  // As the sender runner gives it when the exit code cannot be read.
  RunPumping([&] { ConcludeSend(Log(3), *receipt, kExitCodeUnreadable, ERROR_ACCESS_DENIED, m_ledger); });
  const PortStatus status = m_board.Read(3);
  EXPECT_EQ(1u, status.nFailed);
  EXPECT_EQ(ReceiptOutcome::kExitUnknown, status.lastOutcome);
}

TEST_F(StatusCalls, AnInterruptedPrintCountsAsFailedWhenItIsSaid) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  Receipt* receipt = ClaimA();
  ASSERT_NE(nullptr, receipt);
  m_ledger.HoldAsInterrupted(*receipt);
  m_ledger.PutBack(*receipt);
  ASSERT_TRUE(CreateDirectoryA((m_in / "error").c_str(), nullptr));
  EXPECT_EQ(CarryResult::kNoneLeft, Carry());
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "error"));
  const PortStatus status = m_board.Read(3);
  EXPECT_EQ(0u, status.nPrinted);
  EXPECT_EQ(1u, status.nFailed);
  EXPECT_EQ(ReceiptOutcome::kInterrupted, status.lastOutcome);
}

TEST_F(StatusCalls, AFileFiledUnsentForItsNameCountsAsFailed) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  ASSERT_TRUE(CreateDirectoryA((m_in / "error").c_str(), nullptr));
  RunPumping([&] { FileUnsendable(Log(3), WideFromAnsi(m_in.Path()), L"a.txt", m_state); });
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "error"));
  const PortStatus status = m_board.Read(3);
  EXPECT_EQ(1u, status.nFailed);
  EXPECT_EQ(ReceiptOutcome::kNotSendable, status.lastOutcome);
  EXPECT_TRUE(Journal().empty());
}
