// CFolderWatch on real folders: which folders a wait marks due, and why; which keep their
// notification and which are polled after the worker's listings. The listing cadences are set
// far above every wait's bound unless a case needs one, so a folder marked due within the bound
// was marked by its notification; the bound is only there so that a fault ends the test instead
// of hanging it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/folder_watch.h"
#include "engine/notification_keeper.h"
#include "classlib/scoped_handle.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

constexpr DWORD kNever = 10 * 60 * 1000;
constexpr DWORD kBound = 30000;

// Notifications set up (or tried) since the count was last reset.
int g_arms = 0;
HANDLE ArmCounted(const char* folder) {
  ++g_arms;
  return ArmFolderNotification(folder);
}
HANDLE ArmNothingCounted(const char*) {
  ++g_arms;
  return INVALID_HANDLE_VALUE;
}

FolderWatchSettings Settings(DWORD safetyMs, DWORD pollMs, ArmNotificationFn arm = &ArmFolderNotification) {
  FolderWatchSettings settings;
  settings.nSafetyListingMs = safetyMs;
  settings.nPollListingMs = pollMs;
  settings.pfnArm = arm;
  return settings;
}

class FolderWatchTest : public ::testing::Test {
 protected:
  FolderWatchTest() : m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) { g_arms = 0; }

  // A folder as the pass leaves it: with its done\ subfolder.
  std::string Folder(const std::string& name) {
    const std::string path = m_root / name;
    CreateDirectoryA(path.c_str(), nullptr);
    CreateDirectoryA((path + "\\" + kKeptSubfolder).c_str(), nullptr);
    return path + "\\";
  }
  // One wait, and the listing of every due folder as the worker reports it: reached when the
  // folder exists, with files to take when `found` says so.
  std::vector<bool> WaitAndList(CFolderWatch& watch, const std::vector<std::string>& folders, bool found = false) {
    std::vector<bool> due;
    EXPECT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
    for (size_t i = 0; i < due.size(); ++i) {
      if (due[i]) watch.Listed(i, DirExists(folders[i]), found);
    }
    return due;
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
      {"notification fails", &ArmNothingCounted, true},
      {"folder appears later", &ArmCounted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = m_root / (std::string(c.created ? "made" : "later")) + "\\";
    if (c.created) CreateDirectoryA(folder.c_str(), nullptr);
    CFolderWatch watch({folder}, Settings(kNever, 50, c.arm), 0);
    EXPECT_FALSE(watch.IsWatched(0));
    EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, {folder}));
    // Polled: due again although nothing changed and the safety listing is far away.
    EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, {folder}));
    if (c.created) {
      // Its listings reach it: the notification is not asked for again at each of them.
      const int tries = g_arms;
      EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, {folder}));
      EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, {folder}));
      EXPECT_EQ(tries, g_arms);
      EXPECT_FALSE(watch.IsWatched(0));
      continue;
    }
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, {folder}));
    EXPECT_TRUE(watch.IsWatched(0));
  }
}

TEST_F(FolderWatchTest, SafetyListingsLeaveTheNotificationsInPlace) {
  const std::vector<std::string> folders = {Folder("a"), Folder("b")};
  CFolderWatch watch(folders, Settings(100, kNever, &ArmCounted), 0);
  EXPECT_EQ(std::vector<bool>(2, true), WaitAndList(watch, folders));
  for (int round = 0; round < 3; ++round) EXPECT_EQ(std::vector<bool>(2, true), WaitAndList(watch, folders));
  EXPECT_EQ(2, g_arms);
  EXPECT_TRUE(watch.IsWatched(0));
  EXPECT_TRUE(watch.IsWatched(1));
}

TEST_F(FolderWatchTest, OnlyASafetyListingThatFindsAFileMovesTheFolderToThePoll) {
  enum class Listing { kFirst, kChange, kHeldFile, kSafety };
  struct Case {
    const char* name;
    Listing listing;  // the listing that found a file to take
    bool watchedAfter;
  };
  const Case cases[] = {
      {"the first listing", Listing::kFirst, true},
      {"a listing woken by the notification", Listing::kChange, true},
      {"a listing for a file held open", Listing::kHeldFile, true},
      {"a safety listing: the notification missed the file", Listing::kSafety, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_arms = 0;
    const std::vector<std::string> folders = {Folder(std::string("f") + std::to_string(static_cast<int>(c.listing)))};
    FolderWatchSettings settings = Settings(c.listing == Listing::kSafety ? 100 : kNever, 50, &ArmCounted);
    settings.nHeldFileListingMs = 50;
    CFolderWatch watch(folders, settings, 0);
    std::vector<bool> due;
    ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
    if (c.listing != Listing::kFirst) {
      watch.Listed(0, true, false);
      if (c.listing == Listing::kChange) {
        ASSERT_TRUE(WriteTextFile(folders[0] + "r.txt", "RECEIPT"));
      }
      if (c.listing == Listing::kHeldFile) watch.ListSoon(0);
      ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
    }
    ASSERT_EQ(std::vector<bool>{true}, due);
    watch.Listed(0, true, true);
    EXPECT_EQ(c.watchedAfter, watch.IsWatched(0));
    // Moved to the poll or not, no notification is set up anew.
    EXPECT_EQ(1, g_arms);
    if (c.watchedAfter) continue;
    // Polled from then on, with nothing to wake it and its safety listings far away.
    for (int round = 0; round < 3; ++round) EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, folders));
    EXPECT_FALSE(watch.IsWatched(0));
    EXPECT_EQ(1, g_arms);
  }
}

TEST_F(FolderWatchTest, AFolderThatCannotBeReachedGivesUpItsNotificationAndGetsANewOneWhenItIsBack) {
  const std::vector<std::string> folders = {Folder("in")};
  const std::string away = m_root / "away";
  CFolderWatch watch(folders, Settings(100, 50, &ArmCounted), 0);
  EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, folders));
  ASSERT_TRUE(MoveFileA(folders[0].c_str(), away.c_str()));
  // Its safety listing does not reach it: polled, and the notification tried before each listing.
  EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, folders));
  EXPECT_FALSE(watch.IsWatched(0));
  EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, folders));
  EXPECT_FALSE(watch.IsWatched(0));
  ASSERT_TRUE(MoveFileA(away.c_str(), folders[0].c_str()));
  EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, folders));
  EXPECT_TRUE(watch.IsWatched(0));
  // Watched again, and left in place by the safety listings that follow.
  const int arms = g_arms;
  EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, folders));
  EXPECT_EQ(std::vector<bool>{true}, WaitAndList(watch, folders));
  EXPECT_EQ(arms, g_arms);
  EXPECT_TRUE(watch.IsWatched(0));
}

// A folder deleted while a notification is open on it is only marked for deletion until that
// handle closes, and under some systems its notification fires nothing: the folder has lost the
// subfolder the pass keeps in it, so its safety listing closes the notification (the folder goes
// and is found missing) and sets one up when the folder is made again.
TEST_F(FolderWatchTest, AFolderDeletedUnderItsNotificationGoesAtItsSafetyListingAndIsWatchedWhenMadeAgain) {
  const std::vector<std::string> folders = {Folder("in"), Folder("other")};
  CFolderWatch watch(folders, Settings(100, 50, &ArmCounted), 0);
  EXPECT_EQ(std::vector<bool>(2, true), WaitAndList(watch, folders));
  RemoveTree(folders[0]);
  std::vector<bool> due;
  ASSERT_TRUE(watch.Wait(m_hStop.Get(), kBound, due));
  EXPECT_TRUE(due[0]);
  EXPECT_FALSE(DirExists(folders[0]));
  EXPECT_FALSE(watch.IsWatched(0));
  watch.Listed(0, false, false);
  if (due[1]) watch.Listed(1, true, false);
  EXPECT_TRUE(watch.IsWatched(1));
  ASSERT_TRUE(CreateDirectoryA(folders[0].c_str(), nullptr));
  EXPECT_TRUE(WaitAndList(watch, folders)[0]);
  EXPECT_TRUE(watch.IsWatched(0));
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

// The worker after a Restart takes over its folder's notification as it is: a change that came
// while it was kept still wakes the new watch, which sets up nothing. A folder replaced meanwhile
// (it has lost the subfolder the pass keeps in it) gets a notification of its own.
TEST_F(FolderWatchTest, AWatchTakesOverAKeptNotificationWithTheChangesThatCameMeanwhile) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "the folder was replaced" : "the folder is the same");
    g_arms = 0;
    const std::string folder = Folder(replaced ? "replaced" : "same");
    const std::vector<std::string> folders = {folder};
    CNotificationKeeper keeper;
    std::vector<bool> due;
    {
      CFolderWatch before(folders, Settings(kNever, kNever, &ArmCounted), 0, keeper.Lend(folders));
      ASSERT_TRUE(before.Wait(m_hStop.Get(), kBound, due));
      before.Listed(0, true, false);
      keeper.Hold();
    }
    ASSERT_TRUE(WriteTextFile(folder + "meanwhile.txt", "RECEIPT"));
    if (replaced) {
      ASSERT_TRUE(RemoveDirectoryA((folder + kKeptSubfolder).c_str()));
    }
    CNotificationLoan loan = keeper.Lend(folders);
    ASSERT_EQ(1u, loan.Lent());
    CChangeNotification kept = loan.Take(folder);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(kept.Get(), 0)) << "the change that came while it was kept";
    std::vector<std::pair<std::string, CChangeNotification>> lent;
    lent.emplace_back(folder, std::move(kept));

    CFolderWatch after(folders, Settings(kNever, kNever, &ArmCounted), 0, CNotificationLoan(&keeper, std::move(lent)));
    keeper.CloseRest();
    EXPECT_TRUE(after.IsWatched(0));
    EXPECT_EQ(1, g_arms);
    ASSERT_TRUE(after.Wait(m_hStop.Get(), kBound, due));
    EXPECT_EQ(std::vector<bool>{true}, due);
    EXPECT_EQ(replaced ? 2 : 1, g_arms);
    if (replaced) CreateDirectoryA((folder + kKeptSubfolder).c_str(), nullptr);
    after.Listed(0, true, false);
    // Set up again for the next change: once the changes already made have been taken (a write
    // may fire more than once), nothing is due until a new file comes.
    bool settled = false;
    for (int wait = 0; wait < 5 && !settled; ++wait) {
      ASSERT_TRUE(after.Wait(m_hStop.Get(), 300, due));
      settled = !due[0];
      if (due[0]) after.Listed(0, true, false);
    }
    EXPECT_TRUE(settled) << "the notification stays signalled";
    ASSERT_TRUE(WriteTextFile(folder + "next.txt", "RECEIPT"));
    ASSERT_TRUE(after.Wait(m_hStop.Get(), kBound, due));
    EXPECT_EQ(std::vector<bool>{true}, due);
    EXPECT_TRUE(after.IsWatched(0));
  }
}
