// CFolderWatch on real folders: which folders a wait marks due, and why. The listing cadences are
// set far above every wait's bound, so a folder marked due within the bound was marked by its
// notification; the bound is only there so that a fault ends the test instead of hanging it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/folder_watch.h"
#include "classlib/scoped_handle.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

constexpr DWORD kNever = 10 * 60 * 1000;
constexpr DWORD kBound = 30000;

HANDLE ArmNothing(const char*) { return INVALID_HANDLE_VALUE; }

FolderWatchSettings Settings(DWORD safetyMs, DWORD pollMs, ArmNotificationFn arm = &ArmFolderNotification) {
  FolderWatchSettings settings;
  settings.nSafetyListingMs = safetyMs;
  settings.nPollListingMs = pollMs;
  settings.pfnArm = arm;
  return settings;
}

class FolderWatchTest : public ::testing::Test {
 protected:
  FolderWatchTest() : m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

  std::string Folder(const std::string& name) {
    const std::string path = m_root / name;
    CreateDirectoryA(path.c_str(), nullptr);
    return path + "\\";
  }
  // The first wait: the pause before the first listing of every folder.
  void PassFirstWait(CFolderWatch& watch, size_t folders) {
    std::vector<bool> due;
    ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
    EXPECT_EQ(std::vector<bool>(folders, true), due);
  }

  TempDir m_root;
  CHandle m_hStop;
};

}  // namespace

TEST_F(FolderWatchTest, AFileArrivingMarksOnlyItsFolderBeforeAnyListingIsDue) {
  const std::vector<std::string> folders = {Folder("a"), Folder("b"), Folder("c")};
  CFolderWatch watch(folders, Settings(kNever, kNever), 0);
  for (size_t i = 0; i < folders.size(); ++i) EXPECT_TRUE(watch.IsWatched(i)) << i;
  PassFirstWait(watch, folders.size());

  ASSERT_TRUE(WriteTextFile(folders[1] + "r.txt", "RECEIPT"));
  std::vector<bool> due;
  ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
  EXPECT_EQ((std::vector<bool>{false, true, false}), due);
}

TEST_F(FolderWatchTest, AFolderAskedToBeListedSoonIsDueAgainWithoutAChange) {
  const std::vector<std::string> folders = {Folder("a"), Folder("b")};
  FolderWatchSettings settings = Settings(kNever, kNever);
  settings.nHeldFileListingMs = 50;
  CFolderWatch watch(folders, settings, 0);
  PassFirstWait(watch, folders.size());
  watch.ListSoon(1);
  std::vector<bool> due;
  ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
  EXPECT_EQ((std::vector<bool>{false, true}), due);
}

TEST_F(FolderWatchTest, AFolderWithoutANotificationIsPolledAndOneThatAppearsGetsItsNotification) {
  struct Case {
    const char* name;
    ArmNotificationFn arm;
    bool created;  // the folder exists before the watch
  };
  const Case cases[] = {
      {"notification fails", &ArmNothing, true},
      {"folder appears later", &ArmFolderNotification, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = m_root / (std::string(c.created ? "made-" : "later-") + (c.arm == &ArmNothing ? "x" : "y")) + "\\";
    if (c.created) CreateDirectoryA(folder.c_str(), nullptr);
    CFolderWatch watch({folder}, Settings(kNever, 50, c.arm), 0);
    EXPECT_FALSE(watch.IsWatched(0));
    PassFirstWait(watch, 1);
    // Polled: due again although nothing changed and the safety listing is far away.
    std::vector<bool> due;
    ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
    EXPECT_EQ(std::vector<bool>{true}, due);
    if (c.created) {
      EXPECT_FALSE(watch.IsWatched(0));
      continue;
    }
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
    EXPECT_EQ(std::vector<bool>{true}, due);
    EXPECT_TRUE(watch.IsWatched(0));
  }
}

TEST_F(FolderWatchTest, ALostNotificationIsCaughtByTheSafetyListing) {
  const std::vector<std::string> folders = {Folder("a"), Folder("b")};
  CFolderWatch watch(folders, Settings(200, kNever), 0);
  PassFirstWait(watch, folders.size());
  // Nothing changes: only the safety listing can mark the folders, and it marks both.
  std::vector<bool> due;
  ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
  EXPECT_EQ((std::vector<bool>{true, true}), due);
  EXPECT_TRUE(watch.IsWatched(0));
  EXPECT_TRUE(watch.IsWatched(1));
}

TEST_F(FolderWatchTest, OneFolderNamedTwiceIsWatchedOnceAndMarksBothPaths) {
  const std::string folder = Folder("in");
  CFolderWatch watch({folder, m_root / "other\\", folder}, Settings(kNever, kNever), 0);
  PassFirstWait(watch, 3);
  ASSERT_TRUE(WriteTextFile(folder + "r.txt", "RECEIPT"));
  std::vector<bool> due;
  ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
  EXPECT_EQ((std::vector<bool>{true, false, true}), due);
}

TEST_F(FolderWatchTest, FoldersBeyondWhatOneWaitTakesArePolled) {
  std::vector<std::string> folders;
  for (size_t i = 0; i < kMaxWatchedFolders + 3; ++i) folders.push_back(Folder("f" + std::to_string(i)));
  CFolderWatch watch(folders, Settings(kNever, 50), 0);
  for (size_t i = 0; i < folders.size(); ++i) EXPECT_EQ(i < kMaxWatchedFolders, watch.IsWatched(i)) << i;
  PassFirstWait(watch, folders.size());
  std::vector<bool> due;
  ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
  std::vector<bool> polled(folders.size(), false);
  for (size_t i = kMaxWatchedFolders; i < folders.size(); ++i) polled[i] = true;
  EXPECT_EQ(polled, due);
}

TEST_F(FolderWatchTest, TheStopEventEndsTheWaitAndTheFirstPause) {
  CFolderWatch watch({Folder("in")}, Settings(kNever, kNever), kNever);
  SetEvent(m_hStop.Get());
  std::vector<bool> due;
  EXPECT_FALSE(watch.Wait(m_hStop.Get(), INFINITE, due));  // in the first pause
  ResetEvent(m_hStop.Get());
  CFolderWatch started({Folder("in")}, Settings(kNever, kNever), 0);
  PassFirstWait(started, 1);
  SetEvent(m_hStop.Get());
  EXPECT_FALSE(started.Wait(m_hStop.Get(), INFINITE, due));
}
