// The real server killed while a receipt prints (a crash, a power cut, Task Manager): the sender
// finishes on its own. Started again while that sender still prints, the server waits for it and
// files the receipt by its outcome; started after it has gone, the server cannot know whether it
// printed and files it into error\ with a red line. Either way it is never printed a second time.
#include <gtest/gtest.h>

#include "server_folder.h"

using namespace app_test;
using namespace testing_support;

namespace {

TEST(InterruptedPrint, AReceiptPrintingWhenTheServerDiesIsNeverSentAgain) {
  const struct {
    const char* when;
    bool senderStillPrints;  // the server is started again before the sender has ended
  } cases[] = {{"started again after the sender has ended", false}, {"started again while it still prints", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    ServerFolder folder;
    ASSERT_TRUE(folder.Ready());
    const std::string till = folder / "till\\";
    ASSERT_TRUE(CreateDirectoryA(till.c_str(), nullptr));
    ASSERT_TRUE(WriteTextFile(folder / "FiscalServer.ini", "[COM3]\r\npath=" + till + "\r\n"));
    const std::string marker = folder / "sender-started";
    const unsigned sleepMs = c.senderStillPrints ? 6000 : 2000;
    ASSERT_TRUE(WriteTextFile(till + "r1.txt", "#id r1\n#sleep " + std::to_string(sleepMs) + "\n#started " + marker +
                                                   "\nRECEIPT\n"));
    {
      ServerProcess server;
      ASSERT_TRUE(server.Start(folder.Exe(), "-start -hide"));
      ASSERT_TRUE(app_test::WaitUntil([&] { return FileExists(marker); }));
      server.Terminate();
    }
    // The sender lives on and finishes the print.
    if (!c.senderStillPrints) {
      ASSERT_TRUE(app_test::WaitUntil([&] { return ReadJournal(folder.Path()).size() == 1; }));
    }
    EXPECT_TRUE(FileExists(till + "r1.txt"));

    ServerProcess again;
    ASSERT_TRUE(again.Start(folder.Exe(), "-start -hide"));
    if (c.senderStillPrints) {
      ASSERT_TRUE(ReadJournal(folder.Path()).empty()) << "the sender ended before the server was started again";
      ASSERT_TRUE(app_test::WaitUntil([&] { return FileExists(till + "done\\r1.txt"); }));
    } else {
      ASSERT_TRUE(app_test::WaitUntil([&] { return FileExists(till + "error\\r1.txt") || FileExists(till + "done\\r1.txt"); }));
    }
    std::string log;
    ASSERT_TRUE(app_test::WaitUntil([&] { return (log = again.LogText()).find("Scanning started") != std::string::npos; }));
    const bool interrupted = log.find("(COM3): Print interrupted (the server ended while sending \"" + till +
                                      "r1.txt\"): check the printer before putting the file back\r\n") != std::string::npos;
    if (c.senderStillPrints) {
      EXPECT_FALSE(interrupted) << log;
      EXPECT_NE(std::string::npos, log.find("(COM3): Still sending file: \"" + till + "r1.txt\"\r\n")) << log;
      EXPECT_NE(std::string::npos, log.find("(COM3): File successfully sent!\r\n")) << log;
    } else {
      // Where the system still gives the ended sender's exit code, it is filed by that code;
      // where it does not, the print is interrupted.
      EXPECT_EQ(interrupted, FileExists(till + "error\\r1.txt")) << log;
    }
    EXPECT_EQ(std::string::npos, log.find("Sending file: \"" + till + "r1.txt\""));
    EXPECT_TRUE(again.Close());
    EXPECT_EQ(1u, ReadJournal(folder.Path()).size());
    EXPECT_TRUE(ListFiles(till).empty());
    EXPECT_EQ("", ReadTextFile(folder / "FiscalServer.journal"));
  }
}

}  // namespace
