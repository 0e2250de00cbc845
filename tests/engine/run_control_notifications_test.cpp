// The workers' change notifications across Stop and Restart, through the real run control: a
// Restart hands the notification of each folder still watched to its new worker and closes the
// others; a Stop returns before its closes; a worker left behind keeps its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/folder_watch.h"
#include "engine/run_control_fixture.h"

using namespace engine_test;
using namespace testing_support;

namespace {

// Which folder each notification was set up for and which were closed, by the workers' folder
// names. A closed handle's value may come back for a new one: the open ones are looked up.
struct NotificationLog {
  std::mutex lock;
  std::map<HANDLE, std::string> open;
  std::vector<std::string> armed;
  std::vector<std::string> closed;
  HANDLE closeGate = nullptr;  // when set, each close waits for it (bounded)
};
NotificationLog* g_notifications = nullptr;

HANDLE ArmLogged(const char* folder) {
  const HANDLE change = ArmFolderNotification(folder);
  if (change == INVALID_HANDLE_VALUE) return change;
  std::lock_guard<std::mutex> lock(g_notifications->lock);
  g_notifications->open[change] = folder;
  g_notifications->armed.push_back(folder);
  return change;
}

BOOL WINAPI CloseLogged(HANDLE change) {
  if (g_notifications->closeGate) WaitForSingleObject(g_notifications->closeGate, 30000);
  {
    std::lock_guard<std::mutex> lock(g_notifications->lock);
    g_notifications->closed.push_back(g_notifications->open[change]);
    g_notifications->open.erase(change);
  }
  return FindCloseChangeNotification(change);
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class RunControlNotifications : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    g_notifications = &m_log;
    m_run = std::make_unique<CRunControl>(JournalPath(), &LocalTimeNow, &CloseLogged);
  }
  void TearDown() override {
    // Closes held up by a failed case go on, so that the keeper's end does not wait for them.
    if (m_closeGate) SetEvent(m_closeGate.Get());
    RunControlTest::TearDown();
    g_notifications = nullptr;
  }

  StartRequest Logged(std::vector<JobRow> rows) {
    StartRequest request = Request(std::move(rows));
    request.pfnArm = &ArmLogged;
    return request;
  }
  std::vector<std::string> Armed() {
    std::lock_guard<std::mutex> lock(m_log.lock);
    return Sorted(m_log.armed);
  }
  std::vector<std::string> Closed() {
    std::lock_guard<std::mutex> lock(m_log.lock);
    return Sorted(m_log.closed);
  }
  bool AllClosed() {
    return PumpUntil([this] { return m_run->NotificationsToClose() == 0; });
  }
  size_t Done(const std::string& folder) const { return ListFiles(folder + "done").size(); }

  NotificationLog m_log;
  CHandle m_closeGate;
};

}  // namespace

// The folder that moves to another row, under another spelling of its name, keeps its
// notification; the one no longer in the table has its notification closed; the new one gets
// one. A receipt dropped after the old workers ended and before the new ones began is sent once.
TEST_F(RunControlNotifications, RestartTakesOverTheNotificationsOfFoldersStillWatchedAndClosesTheOthers) {
  const std::string kept = Folder({{"a1.txt", ReceiptText()}});
  const std::string dropped = Folder({{"b1.txt", ReceiptText()}});
  const std::string added = Folder({{"c1.txt", ReceiptText()}});
  m_run->OnStart(Logged({{"COM1", kept}, {"COM2", dropped}}));
  ASSERT_TRUE(PumpUntil([&] { return Done(kept) == 1 && Done(dropped) == 1; }));
  ASSERT_EQ(Sorted({kept, dropped}), Armed());

  std::string keptOtherwise = kept;
  CharUpperBuffA(&keptOtherwise[0], static_cast<DWORD>(keptOtherwise.size()));
  StartRequest restart = Logged({{"COM1", added}, {"COM2", keptOtherwise}});
  restart.showLogPage = [&] { WriteTextFile(kept + "between.txt", ReceiptText()); };
  m_run->OnRestart(restart);
  ASSERT_TRUE(PumpUntil([&] { return Done(kept) == 2 && Done(added) == 1; }));
  ASSERT_TRUE(AllClosed());
  EXPECT_EQ(Sorted({kept, dropped, added}), Armed());
  EXPECT_EQ(std::vector<std::string>{dropped}, Closed());
  const auto sends = Journal();
  EXPECT_EQ(1, std::count_if(sends.begin(), sends.end(), [](const SenderRun& run) {
              return run.file.find("between.txt") != std::string::npos;
            }));

  m_run->OnStop();
  ASSERT_TRUE(AllClosed());
  EXPECT_EQ(Sorted({kept, dropped, added}), Closed());
}

// Each close is held up until the test lets it go: Stop has returned with every worker ended and
// all their notifications still waiting to be closed.
TEST_F(RunControlNotifications, StopReturnsBeforeItsNotificationsAreClosed) {
  m_closeGate.Attach(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  m_log.closeGate = m_closeGate.Get();
  const std::string a = Folder({{"a.txt", ReceiptText()}});
  const std::string b = Folder({{"b.txt", ReceiptText()}});
  m_run->OnStart(Logged({{"COM1", a}, {"COM2", b}}));
  ASSERT_TRUE(PumpUntil([&] { return Done(a) == 1 && Done(b) == 1; }));

  m_run->OnStop();
  EXPECT_EQ(RunState::kIdle, m_run->GetState());
  EXPECT_EQ(0, m_run->PrintingPorts());
  EXPECT_EQ(2u, m_run->NotificationsToClose());
  EXPECT_TRUE(Closed().empty());

  SetEvent(m_closeGate.Get());
  ASSERT_TRUE(AllClosed());
  EXPECT_EQ(Sorted({a, b}), Closed());
}

// A worker left behind still holds its folder's notification: the Restart's new worker of that
// folder sets up its own, and the old one is closed only once the worker left behind has ended.
TEST_F(RunControlNotifications, AWorkerLeftBehindNeverHandsItsNotificationToANewWorker) {
  const std::string stuck = Folder({{"a.txt", ReceiptText()}});
  const std::string other = Folder({{"b.txt", ReceiptText()}});
  HangingListing hanging(stuck, false);
  ASSERT_TRUE(hanging.IsReady());
  StartRequest request = Logged({{"COM3", stuck}, {"COM4", other}});
  request.pfnFindFirst = &ListingThatHangs;

  m_run->OnStart(request);
  ASSERT_TRUE(PumpUntil([&] { return Done(other) == 1 && hanging.held.load() == 1; }));
  m_run->OnRestart(request);
  ASSERT_EQ(1u, m_run->LeftBehind());
  ASSERT_TRUE(PumpUntil([&] { return Done(stuck) == 1; }));
  ASSERT_TRUE(AllClosed());
  EXPECT_EQ(Sorted({other, stuck, stuck}), Armed());
  EXPECT_TRUE(Closed().empty());

  SetEvent(hanging.release.Get());
  ASSERT_TRUE(PumpUntil([&] { return m_run->LeftBehind() == 0; }));
  ASSERT_TRUE(AllClosed());
  EXPECT_EQ(std::vector<std::string>{stuck}, Closed());
  {
    std::lock_guard<std::mutex> lock(m_log.lock);
    EXPECT_EQ(1, std::count_if(m_log.open.begin(), m_log.open.end(),
                               [&](const std::pair<const HANDLE, std::string>& open) { return open.second == stuck; }))
        << "the new worker's own notification is still open";
  }
  m_run->OnStop();
  ASSERT_TRUE(AllClosed());
  EXPECT_EQ(Sorted({other, stuck, stuck}), Closed());
}
