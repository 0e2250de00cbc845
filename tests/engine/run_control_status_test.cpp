// Run control's status board with real workers: counts that live across Stop and Start, a day's
// end on the board's clock, and each row's condition from the Start.
#include <gtest/gtest.h>

#include "engine/run_control_fixture.h"

using namespace engine_test;
using namespace testing_support;

namespace {

class RunControlStatus : public RunControlTest {
 protected:
  // The base makes its own run control first; it is replaced here by one on the same journal path
  // that takes its time from m_clock, so a test can move the day without waiting.
  void SetUp() override {
    RunControlTest::SetUp();
    m_run = std::make_unique<CRunControl>(JournalPath(), m_clock.Fn());
  }
  const CPortStatusBoard& Board() const { return m_run->StatusBoard(); }
  // Waits until the port's counts are these.
  bool WaitForCounts(int port, unsigned printed, unsigned failed) {
    // Both counts come from one Read, so a match is never pieced together from two moments.
    return PumpUntil([&] {
      const PortStatus status = Board().Read(port);
      return status.nPrinted == printed && status.nFailed == failed;
    });
  }

  // Two minutes before midnight: the first sends count for the 16th, and a small step of the clock
  // reaches the 17th.
  CTestClock m_clock{At(2026, 12, 16, 23, 58)};
};

}  // namespace

TEST_F(RunControlStatus, CountsStayAcrossStopAndStartAndRestartAtMidnight) {
  // The number is the code the sender ends with: a.txt ends with 0 and counts as printed, b.txt
  // with 42 and counts as failed.
  const std::string folder = Folder({{"a.txt", ReceiptText(0)}, {"b.txt", ReceiptText(42)}});
  EXPECT_EQ(PortCondition::kStopped, Board().Read(1).condition);
  m_run->OnStart(Request({{"COM1", folder}}));
  ASSERT_TRUE(WaitForCounts(1, 1, 1));
  EXPECT_EQ(PortCondition::kScanning, Board().Read(1).condition);

  m_run->OnStop();
  PortStatus status = Board().Read(1);
  EXPECT_EQ(PortCondition::kStopped, status.condition);
  EXPECT_EQ(1u, status.nPrinted);
  EXPECT_EQ(1u, status.nFailed);
  EXPECT_TRUE(status.bHasLast);

  m_run->OnRestart(Request({{"COM1", folder}}));
  EXPECT_EQ(PortCondition::kScanning, Board().Read(1).condition);
  EXPECT_EQ(1u, Board().Read(1).nPrinted);
  ASSERT_TRUE(WriteTextFile(folder + "c.txt", ReceiptText(0)));
  ASSERT_TRUE(WaitForCounts(1, 2, 1));
  EXPECT_EQ(2u, Board().Totals().nPrinted);

  // No receipt is sent between this step and the Read, so the new date alone brings 1 + 2 down to
  // 0. The last send is kept: hour 23, one day ago.
  m_clock.Set(At(2026, 12, 17, 0, 0, 30));
  status = Board().Read(1);
  EXPECT_EQ(0u, status.nPrinted + status.nFailed);
  EXPECT_EQ(1, status.nLastDaysAgo);
  EXPECT_EQ(23, status.wLastHour);
  ASSERT_TRUE(WriteTextFile(folder + "d.txt", ReceiptText(23)));
  ASSERT_TRUE(WaitForCounts(1, 0, 1));
  EXPECT_EQ(0, Board().Read(1).nLastDaysAgo);
  EXPECT_EQ(23u, Board().Read(1).dwLastCode);
  EXPECT_EQ(1u, Board().Totals().nFailed);
  m_run->OnStop();
}

TEST_F(RunControlStatus, EachRowsConditionComesFromItsStart) {
  m_run->OnStart(Request({{"COM1", Folder()}, {"COM3", Folder()}}));
  // The same two rows as before, but port 3 is now marked as not present: its condition must
  // follow the newer request.
  StartRequest request = Request({{"COM1", Folder()}, {"COM3", Folder()}});
  request.rowsNotPresent = {3};
  m_run->OnRestart(request);
  ASSERT_EQ(RunState::kRunning, m_run->GetState());
  EXPECT_EQ(PortCondition::kScanning, Board().Read(1).condition);
  EXPECT_EQ(PortCondition::kNotPresent, Board().Read(3).condition);
  // A row added after the Start has no worker yet.
  EXPECT_EQ(PortCondition::kNotScanned, Board().Read(8).condition);
  m_run->OnStop();
  for (const int port : {1, 3, 8}) EXPECT_EQ(PortCondition::kStopped, Board().Read(port).condition) << port;
  // An unreachable folder, said by the worker of the next Start.
  m_run->OnStart(Request({{"COM1", m_senderDir / "missing"}}));
  // The worker finds this out on its own thread, so the condition is waited for.
  EXPECT_TRUE(PumpUntil([&] { return Board().Read(1).condition == PortCondition::kFolderUnreachable; }));
  m_run->EndScanning();
  EXPECT_EQ(PortCondition::kStopped, Board().Read(1).condition);
}
