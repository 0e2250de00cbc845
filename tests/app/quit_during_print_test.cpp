// The real server asked to quit, or its Windows session ending, while a receipt prints: the print
// is finished and filed by its outcome, never left to be called "interrupted" at the next start.
#include <gtest/gtest.h>

#include "server_folder.h"

using namespace app_test;
using testing_support::FileExists;
using testing_support::ListFiles;
using testing_support::ReadJournal;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

namespace {

struct Till {
  ServerFolder folder;
  std::string in = folder / "till\\";
  std::string marker = folder / "sender-started";
  std::string log = folder / "server.log";
  std::string printMayEnd = folder / "print-may-end";

  // A test that fails half way does not leave the sender waiting.
  ~Till() { LetThePrintEnd(); }
  // r1.txt's print lasts 4 s and then until LetThePrintEnd.
  bool Ready() {
    return folder.Ready() && CreateDirectoryA(in.c_str(), nullptr) &&
           WriteTextFile(folder / "FiscalServer.ini",
                         "[COM3]\r\npath=" + in + "\r\n[log]\r\nuse=1\r\nlogfile=" + log + "\r\n") &&
           WriteTextFile(in + "r1.txt",
                         "#id r1\n#sleep 4000\n#started " + marker + "\n#until " + printMayEnd + "\nRECEIPT\n");
  }
  bool LetThePrintEnd() const { return FileExists(printMayEnd) || WriteTextFile(printMayEnd, ""); }
  // Starts the server scanning, hidden, and waits until r1.txt's print has begun: its main window,
  // or null when either did not happen.
  HWND StartPrinting(ServerProcess& server) const {
    if (!server.Start(folder.Exe(), "-start -hide") || !app_test::WaitUntil([&] { return FileExists(marker); })) {
      return nullptr;
    }
    return server.MainWindow();
  }
};

// Quitting: the window closes at once, the process stays until the print has ended (a second start
// meanwhile is told so), files the receipt and ends by itself.
TEST(QuitDuringPrint, TheWindowClosesAndThePrintIsFinishedBeforeTheProcessEnds) {
  Till till;
  ASSERT_TRUE(till.Ready());
  ServerProcess server;
  HWND main = till.StartPrinting(server);
  ASSERT_NE(nullptr, main) << "the server started and its sender began printing";
  // Quit as the tray menu's Exit does, saying Yes to the question when it comes.
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(app_test::WaitUntil([&] {
    if (HWND box = server.TitleBox()) PostMessageA(box, WM_COMMAND, IDYES, 0);
    return server.MainWindow() == nullptr;
  }));
  EXPECT_TRUE(server.Running()) << "the process ended before the print had";
  EXPECT_TRUE(FileExists(till.in + "r1.txt"));

  // The print goes on until the second start has been refused, however slowly that start runs.
  ServerProcess second;
  ASSERT_TRUE(second.Start(till.folder.Exe()));
  HWND refusal = nullptr;
  ASSERT_TRUE(app_test::WaitUntil([&] { return (refusal = second.TitleBox()) != nullptr; }));
  EXPECT_EQ("Ostrel Fiscal Printer Server is finishing a print before it quits.\r\nStart it again once its icon has "
            "left the notification area.",
            BoxText(refusal));
  PostMessageA(refusal, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(second.WaitForExit(20000));
  EXPECT_TRUE(server.Running()) << "the process ended before the print had";
  ASSERT_TRUE(till.LetThePrintEnd());

  DWORD code = 1234;
  ASSERT_TRUE(server.WaitForExit(30000, &code));
  EXPECT_EQ(0u, code);
  EXPECT_EQ((std::vector<std::string>{"r1.txt"}), ListFiles(till.in + "done"));
  EXPECT_EQ(1u, ReadJournal(till.folder.Path()).size());
  EXPECT_EQ("", ReadTextFile(till.folder / "FiscalServer.journal"));
  const std::string log = ReadTextFile(till.log);
  EXPECT_NE(std::string::npos, log.find("(COM3): File successfully sent!\r\n")) << log;
}

// The session ending (shutdown, logoff): scanning stops and the print is waited for before the
// session may go on ending.
TEST(QuitDuringPrint, TheSessionsEndWaitsForThePrint) {
  Till till;
  ASSERT_TRUE(till.Ready() && till.LetThePrintEnd());
  ServerProcess server;
  HWND main = till.StartPrinting(server);
  ASSERT_NE(nullptr, main) << "the server started and its sender began printing";
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &answer));
  EXPECT_EQ(TRUE, static_cast<BOOL>(answer));
  ASSERT_TRUE(SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000, &answer));
  // Answered once the print had ended and was filed.
  EXPECT_EQ((std::vector<std::string>{"r1.txt"}), ListFiles(till.in + "done"));
  EXPECT_EQ("", ReadTextFile(till.folder / "FiscalServer.journal"));
  const std::string log = ReadTextFile(till.log);
  EXPECT_NE(std::string::npos, log.find("(COM3): File successfully sent!\r\n")) << log;
  EXPECT_TRUE(server.Close());
}

}  // namespace
