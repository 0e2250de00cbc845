// StartSender and WaitForSender: the sender's window is shown without being activated, as its
// stand-in sees it, and a sender that cannot be waited on is asked until it has ended.
#include <gtest/gtest.h>

#include "engine/dispatch_fixture.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"
#include "support/test_support.h"

using namespace engine_test;
using namespace testing_support;

namespace {

TEST(SenderRun, TheSenderIsShownWithoutTakingTheFocusFromTheTill) {
  TempDir dir;
  const std::string sender = InstallSender(dir.Path());
  const std::string receipt = dir / "r.txt";
  ASSERT_TRUE(WriteTextFile(receipt, ReceiptText(0)));
  char commandLine[1024];
  ASSERT_TRUE(FormatSenderCommandLine(commandLine, sizeof(commandLine), sender.c_str(), receipt.c_str(), "0", 3));
  CHandle process;
  DWORD sysError = 0;
  ASSERT_TRUE(StartSender(commandLine, &process, &sysError)) << sysError;
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.Get(), 30000));

  const std::vector<SenderRun> runs = ReadJournal(dir.Path());
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(SW_SHOWNOACTIVATE, runs[0].show);
}

using SenderWait = DispatchFixture;

// A handle that may not be waited on must not read as "ended" while the sender still prints.
TEST_F(SenderWait, ASenderThatCannotBeWaitedOnIsAskedUntilItHasEnded) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText(42, 600)));
  const CHandle queryOnly = StartSenderWithRights(3, PROCESS_QUERY_INFORMATION);
  ASSERT_TRUE(queryOnly);
  DWORD sysError = 0;
  bool stopped = false;
  EXPECT_EQ(42u, WaitForSender(queryOnly.Get(), &sysError, nullptr, &stopped));
  EXPECT_EQ(0u, sysError);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(1u, Journal().size());
}

}  // namespace
