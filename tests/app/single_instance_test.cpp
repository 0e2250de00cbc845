// The real server: a second start is refused with message 109 while the first runs on, and a
// start after the first has closed succeeds.
#include <gtest/gtest.h>

#include "server_folder.h"

using namespace app_test;

namespace {

TEST(SingleInstance, SecondStartShowsMessage109AndEndsWhileTheFirstRunsOn) {
  ServerFolder folder;
  ASSERT_TRUE(folder.Ready());
  ServerProcess first;
  ASSERT_TRUE(first.Start(folder.Exe()));
  ASSERT_TRUE(WaitUntil([&] { return first.MainWindow() != nullptr; }));
  HWND firstWindow = first.MainWindow();

  ServerProcess second;
  ASSERT_TRUE(second.Start(folder.Exe(), "-start"));
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = second.TitleBox()) != nullptr; }));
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
  EXPECT_TRUE(WaitUntil([&] { return third.MainWindow() != nullptr; }));
  EXPECT_EQ(nullptr, third.TitleBox());
  EXPECT_TRUE(third.Close());
}

}  // namespace
