// What a port carries is finished by whoever runs for it next: a sender still running when its
// worker stopped, and receipts that could not be filed yet.
#include <gtest/gtest.h>

#include <thread>

#include "engine/dispatch_fixture.h"
#include "engine/engine_globals.h"

using namespace engine_test;
using namespace testing_support;

namespace {

using CarriedReceipts = DispatchFixture;

}  // namespace

TEST_F(CarriedReceipts, AStopWhileTheSenderRunsLeavesItInTheLedgerAndTheNextWorkerFilesItOnce) {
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
  ASSERT_EQ(1u, m_ledger.CountIn(ReceiptState::kRunning));
  EXPECT_TRUE(FileExists(m_in / "slow.txt"));
  EXPECT_EQ(1u, m_ledger.Count());
  EXPECT_EQ(0, g_nSendersRunning);

  // Another pass while it is handed over does not send it again.
  CWorkerState other(nullptr, m_ledger);
  Pass(m_in.Path(), other);
  EXPECT_EQ(1u, m_ledger.Count());

  ResetEvent(m_hStop.Get());
  EXPECT_EQ(CarryResult::kNoneLeft, Carry(9));
  EXPECT_EQ((std::vector<std::string>{
                "COM9 black Sending file: \"" + (m_in / "slow.txt") + "\"",
                "COM9 black Still sending file: \"" + (m_in / "slow.txt") + "\"",
                "COM9 green File successfully sent!",
            }),
            m_view.Lines());
  EXPECT_EQ((std::vector<std::string>{"slow.txt"}), SentNames());
  EXPECT_EQ((std::vector<std::string>{"slow.txt"}), ListFiles(m_in / "done"));
  EXPECT_EQ(0u, m_ledger.Count());
}
