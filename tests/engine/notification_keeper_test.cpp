// CNotificationKeeper with real change notifications on real folders: what a worker gives back
// is kept only while a Restart holds it, lent by folder to the watch that follows, and closed on
// the keeper's own thread otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_test_support.h"
#include "engine/folder_watch.h"
#include "engine/notification_keeper.h"
#include "classlib/scoped_handle.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

constexpr DWORD kBound = 30000;

// What the keeper closed, by handle, and a gate that holds each close until it opens.
std::mutex g_closedLock;
std::vector<HANDLE> g_closed;
std::atomic<int> g_closesEntered{0};
HANDLE g_closeGate = nullptr;

BOOL WINAPI CloseRecorded(HANDLE change) {
  ++g_closesEntered;
  // Bounded, so that a keeper that waited for its closes fails the test instead of hanging it.
  if (g_closeGate) WaitForSingleObject(g_closeGate, kBound);
  {
    std::lock_guard<std::mutex> lock(g_closedLock);
    g_closed.push_back(change);
  }
  return FindCloseChangeNotification(change);
}

std::vector<HANDLE> Closed() {
  std::lock_guard<std::mutex> lock(g_closedLock);
  return g_closed;
}

class NotificationKeeperTest : public ::testing::Test {
 protected:
  NotificationKeeperTest() {
    g_closesEntered = 0;
    g_closeGate = nullptr;
    std::lock_guard<std::mutex> lock(g_closedLock);
    g_closed.clear();
  }

  std::string Folder(const std::string& name) {
    CreateDirectoryA((m_root / name).c_str(), nullptr);
    return m_root / name + "\\";
  }
  CChangeNotification Arm(const std::string& folder) {
    CChangeNotification change(ArmFolderNotification(folder.c_str()));
    EXPECT_TRUE(change.IsValid()) << folder;
    return change;
  }

  TempDir m_root;
};

}  // namespace

TEST(NotificationKey, NamesOfOneFolderGiveOneKey) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\in\\", "C:\\in", true},
      {"C:\\in\\", "c:/IN/", true},
      {"\\\\till\\share\\in\\", "\\\\TILL/share/in", true},
      {"C:\\in\\", "C:\\in2\\", false},
      {"C:\\", "C:", false},
      {"C:\\in\\a", "C:\\in\\b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(c.same, NotificationKey(c.a) == NotificationKey(c.b)) << NotificationKey(c.a) << " " << NotificationKey(c.b);
  }
}

TEST_F(NotificationKeeperTest, WhatIsGivenBackIsKeptOnlyWhileHeldAndLentByFolder) {
  const std::string a = Folder("a"), b = Folder("b"), c = Folder("c");
  CNotificationKeeper keeper(&CloseRecorded);

  // Not held (a plain Stop): closed, on the keeper's thread.
  CChangeNotification first = Arm(a);
  const HANDLE firstHandle = first.Get();
  keeper.GiveBack(a, std::move(first));
  ASSERT_TRUE(PumpUntil([&] { return keeper.ToClose() == 0; }));
  EXPECT_EQ(std::vector<HANDLE>{firstHandle}, Closed());

  // Held (a Restart): kept, and lent to whoever watches the same folder, however it is named.
  keeper.Hold();
  CChangeNotification ofA = Arm(a), ofB = Arm(b);
  const HANDLE aHandle = ofA.Get(), bHandle = ofB.Get();
  keeper.GiveBack(a, std::move(ofA));
  keeper.GiveBack(b, std::move(ofB));
  const std::string otherName = m_root / "A";
  CNotificationLoan loan = keeper.Lend({otherName, c, otherName});
  EXPECT_EQ(1u, loan.Lent());
  EXPECT_FALSE(loan.Take(c).IsValid());
  CChangeNotification taken = loan.Take(otherName);
  EXPECT_EQ(aHandle, taken.Get());
  // A second watch of the folder finds nothing left to take.
  EXPECT_EQ(0u, keeper.Lend({a}).Lent());

  // The hold ends: what nobody took is closed, the lent one stays open.
  keeper.CloseRest();
  ASSERT_TRUE(PumpUntil([&] { return keeper.ToClose() == 0; }));
  EXPECT_EQ((std::vector<HANDLE>{firstHandle, bHandle}), Closed());
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(taken.Get(), 0));
}

TEST_F(NotificationKeeperTest, ALoanGivesBackWhatItsWatchDidNotTake) {
  const std::string a = Folder("a");
  CNotificationKeeper keeper(&CloseRecorded);
  keeper.Hold();
  CChangeNotification change = Arm(a);
  const HANDLE handle = change.Get();
  keeper.GiveBack(a, std::move(change));
  { const CNotificationLoan unused = keeper.Lend({a}); }
  CNotificationLoan again = keeper.Lend({a});
  EXPECT_EQ(handle, again.Take(a).Get()) << "the loan ended without its watch: the notification went back";
}

TEST_F(NotificationKeeperTest, GivingBackNeverWaitsForTheClose) {
  const std::string a = Folder("a"), b = Folder("b");
  CHandle gate(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  g_closeGate = gate.Get();
  CNotificationKeeper keeper(&CloseRecorded);
  keeper.GiveBack(a, Arm(a));
  ASSERT_TRUE(PumpUntil([] { return g_closesEntered.load() == 1; }));
  // The closer is held in the first close: the second is queued behind it, and this thread goes on.
  keeper.Hold();
  keeper.GiveBack(b, Arm(b));
  keeper.CloseRest();
  EXPECT_EQ(2u, keeper.ToClose());
  EXPECT_TRUE(Closed().empty());
  SetEvent(gate.Get());
  ASSERT_TRUE(PumpUntil([&] { return keeper.ToClose() == 0; }));
  EXPECT_EQ(2u, Closed().size());
}
