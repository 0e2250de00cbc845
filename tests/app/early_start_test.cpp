// A Start that reaches the window while it is still being made (an outside program's command is
// handled as soon as the window's thread waits on another) must leave scanning running.
#include <gtest/gtest.h>

#include "server_folder.h"

using namespace app_test;
using namespace testing_support;

namespace {

const WPARAM kStart = 32772;

TEST(EarlyStart, StartSentTheMomentTheWindowAppearsKeepsItsWorkersScanning) {
  ServerFolder folder;
  ASSERT_TRUE(folder.Ready());
  const std::string till = folder / "till\\";
  CreateDirectoryA(till.c_str(), nullptr);
  ASSERT_TRUE(WriteTextFile(folder / "FiscalServer.ini", "[COM3]\r\npath=" + till + "\r\n"));

  ServerProcess server;
  ASSERT_TRUE(server.Start(folder.Exe(), "-hide"));
  HWND main = nullptr;
  ASSERT_TRUE(testing_support::WaitUntil([&] { return (main = server.MainWindow()) != nullptr; }, 30000, 1));
  // At once, not after the window has settled: this is the moment start-up is still running.
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutA(main, WM_COMMAND, kStart, 0, SMTO_NORMAL, 30000, &result));
  ASSERT_TRUE(app_test::WaitUntil([&] { return server.LogText().find("Scanning started") != std::string::npos; }));

  ASSERT_TRUE(WriteTextFile(till + "r1.txt", ReceiptText(0)));
  EXPECT_TRUE(app_test::WaitUntil([&] { return FileExists(till + "done\\r1.txt"); }))
      << "the worker stopped scanning after start-up";
  EXPECT_EQ(1u, ReadJournal(folder.Path()).size());
  ASSERT_TRUE(server.Close());
}

}  // namespace
