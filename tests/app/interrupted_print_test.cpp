// The real server killed while a receipt prints (a crash, a power cut, Task Manager): the sender
// finishes on its own, and the next start files the receipt into error\ with a red line instead
// of printing it a second time.
#include <gtest/gtest.h>

#include "server_folder.h"

using namespace app_test;
using namespace testing_support;

namespace {

TEST(InterruptedPrint, AReceiptPrintingWhenTheServerDiesIsNeverSentAgain) {
  ServerFolder folder;
  ASSERT_TRUE(folder.Ready());
  const std::string till = folder / "till\\";
  ASSERT_TRUE(CreateDirectoryA(till.c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(folder / "FiscalServer.ini", "[COM3]\r\npath=" + till + "\r\n"));
  const std::string marker = folder / "sender-started";
  ASSERT_TRUE(WriteTextFile(till + "r1.txt", "#id r1\n#sleep 2000\n#started " + marker + "\nRECEIPT\n"));

  {
    ServerProcess server;
    ASSERT_TRUE(server.Start(folder.Exe(), "-start -hide"));
    ASSERT_TRUE(app_test::WaitUntil([&] { return FileExists(marker); }));
    server.Terminate();
  }
  // The sender lives on and finishes the print.
  ASSERT_TRUE(app_test::WaitUntil([&] { return ReadJournal(folder.Path()).size() == 1; }));
  EXPECT_TRUE(FileExists(till + "r1.txt"));

  ServerProcess again;
  ASSERT_TRUE(again.Start(folder.Exe(), "-start -hide"));
  ASSERT_TRUE(app_test::WaitUntil([&] { return FileExists(till + "error\\r1.txt"); }));
  std::string log;
  ASSERT_TRUE(app_test::WaitUntil([&] { return (log = again.LogText()).find("Print interrupted") != std::string::npos; }));
  EXPECT_NE(std::string::npos, log.find("(COM3): Print interrupted (the server ended while sending \"" + till +
                                        "r1.txt\"): check the printer before putting the file back\r\n"));
  EXPECT_EQ(std::string::npos, log.find("Sending file: \"" + till + "r1.txt\""));
  EXPECT_TRUE(again.Close());
  EXPECT_EQ(1u, ReadJournal(folder.Path()).size());
  EXPECT_TRUE(ListFiles(till).empty());
  EXPECT_EQ("", ReadTextFile(folder / "FiscalServer.journal"));
}

}  // namespace
