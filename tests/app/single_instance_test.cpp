// The real server: a second start is refused with message 109 while the first runs on, and a
// start after the first has closed succeeds; a second server that got past the guard (another
// Windows session) does not scan the folder whose journal the first holds.
#include <gtest/gtest.h>

#include "classlib/scoped_handle.h"
#include "server_folder.h"

using namespace app_test;
using testing_support::FileExists;
using testing_support::ReadJournal;
using testing_support::WriteTextFile;

namespace {

TEST(SingleInstance, SecondStartShowsMessage109AndEndsWhileTheFirstRunsOn) {
  ServerFolder folder;
  ASSERT_TRUE(folder.Ready());
  ServerProcess first;
  ASSERT_TRUE(first.Start(folder.Exe()));
  ASSERT_TRUE(app_test::WaitUntil([&] { return first.MainWindow() != nullptr; }));
  HWND firstWindow = first.MainWindow();

  ServerProcess second;
  ASSERT_TRUE(second.Start(folder.Exe(), "-start"));
  HWND box = nullptr;
  ASSERT_TRUE(app_test::WaitUntil([&] { return (box = second.TitleBox()) != nullptr; }));
  EXPECT_EQ("Ostrel Fiscal Printer Server is already running!", BoxText(box));
  EXPECT_EQ(kTitle, WindowText(box));
  EXPECT_NE(nullptr, GetDlgItem(box, IDOK));
  EXPECT_EQ(nullptr, GetDlgItem(box, IDCANCEL));
  EXPECT_EQ(nullptr, second.MainWindow());

  PostMessageA(box, WM_COMMAND, IDOK, 0);
  DWORD code = 1234;
  ASSERT_TRUE(second.WaitForExit(20000, &code));
  EXPECT_EQ(0u, code);

  // The first is unaffected: same window, still running, still visible.
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(firstWindow, first.MainWindow());
  EXPECT_TRUE(IsWindowVisible(firstWindow));
  EXPECT_TRUE(first.Close());

  // With the first gone, so is its guard.
  ServerProcess third;
  ASSERT_TRUE(third.Start(folder.Exe()));
  EXPECT_TRUE(app_test::WaitUntil([&] { return third.MainWindow() != nullptr; }));
  EXPECT_EQ(nullptr, third.TitleBox());
  EXPECT_TRUE(third.Close());
}

// A second server of the same folder in another Windows session passes the guard of this one's
// session, but not the receipt journal, which one server at a time can hold: it does not scan.
TEST(SingleInstance, ASecondServerOnTheSameJournalDoesNotScan) {
  ServerFolder folder;
  ASSERT_TRUE(folder.Ready());
  const std::string till = folder / "till\\";
  ASSERT_TRUE(CreateDirectoryA(till.c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(folder / "FiscalServer.ini", "[COM3]\r\npath=" + till + "\r\n"));
  ASSERT_TRUE(WriteTextFile(till + "r1.txt", "#id r1\nRECEIPT\n"));
  // Held as the other server holds it.
  CHandle other(CreateFileA((folder / "FiscalServer.journal").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(other);
  ServerProcess server;
  ASSERT_TRUE(server.Start(folder.Exe(), "-start -hide"));
  std::string log;
  ASSERT_TRUE(app_test::WaitUntil([&] { return (log = server.LogText()).find("is in use by another program") != std::string::npos; }));
  EXPECT_NE(std::string::npos, log.find("The receipt journal \"" + (folder / "FiscalServer.journal") +
                                        "\" is in use by another program, most likely another server of this folder: "
                                        "this one does not scan, so that no receipt is printed twice\r\n"))
      << log;
  Sleep(1500);
  EXPECT_TRUE(ReadJournal(folder.Path()).empty());
  EXPECT_TRUE(FileExists(till + "r1.txt"));
  EXPECT_EQ(std::string::npos, server.LogText().find("Scanning started"));
  EXPECT_TRUE(server.Close());
}

}  // namespace
