// Calls from scan workers: handed to the tray's thread in order, never waiting for it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tray_fixture.h"

using namespace tray_test;

namespace {

class TrayThreads : public CreatedTray {
 protected:
  // Runs body on `count` threads; true when all of them ended within the time while this thread
  // pumped no messages, so none of them can have waited for it.
  static bool RunWorkersWithoutPumping(int count, const std::function<void(int)>& body) {
    std::vector<HANDLE> done;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
      HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
      done.push_back(event);
      threads.emplace_back([&body, i, event] {
        body(i);
        SetEvent(event);
      });
    }
    const DWORD count32 = static_cast<DWORD>(done.size());
    const DWORD wait = WaitForMultipleObjects(count32, done.data(), TRUE, 10000);
    if (wait != WAIT_OBJECT_0) {
      testing_support::ReportTimeout("the worker threads' tray calls to end without this thread's help", 10000);
      // Workers stuck on this thread: serve them so that they end and can be joined.
      PumpUntil("the worker threads to end with this thread serving them",
                [&] { return WaitForMultipleObjects(count32, done.data(), TRUE, 0) == WAIT_OBJECT_0; }, 120000);
    }
    for (std::thread& t : threads) t.join();
    for (HANDLE event : done) CloseHandle(event);
    return wait == WAIT_OBJECT_0;
  }
};

TEST_F(TrayThreads, WorkerCallsDoNotWaitForTheTrayThreadAndRunInOrder) {
  CRITICAL_SECTION engineLock;  // the engine calls the tray under its log lock
  InitializeCriticalSection(&engineLock);
  std::atomic<int> handedOver{0};
  const bool finished = RunWorkersWithoutPumping(4, [&](int) {
    for (int i = 0; i < 25; ++i) {
      EnterCriticalSection(&engineLock);
      handedOver += m_tray.SetIconList(m_rest, m_busy);
      handedOver += m_tray.Animate(10, -1);
      if (i == 0) handedOver += m_tray.ShowBalloon("Error", m_tray.GetTooltipText().c_str(), 2, 12);
      handedOver += m_tray.StopAnimation();
      LeaveCriticalSection(&engineLock);
    }
  });
  DeleteCriticalSection(&engineLock);
  ASSERT_TRUE(finished);
  EXPECT_EQ(4 * (25 * 3 + 1), handedOver.load());
  // Nothing has run yet: the work waits for this thread's messages.
  EXPECT_FALSE(m_tray.IsAnimating());
  EXPECT_EQ(m_before, m_tray.GetIcon());

  // A last start from a worker leaves the animation running once the work has run.
  ASSERT_TRUE(RunWorkersWithoutPumping(1, [&](int) { m_tray.Animate(10, -1); }));
  EXPECT_TRUE(PumpUntil([&] { return m_tray.IsAnimating() && m_tray.GetIcon() == m_busy; }, 5000));
  ASSERT_TRUE(RunWorkersWithoutPumping(1, [&](int) { m_tray.StopAnimation(); }));
  EXPECT_TRUE(PumpUntil([&] { return !m_tray.IsAnimating(); }, 5000));
  EXPECT_EQ(m_before, m_tray.GetIcon());
}

TEST_F(TrayThreads, ACallOnTheTrayThreadRunsAfterWhatWorkersQueuedBefore) {
  ASSERT_TRUE(RunWorkersWithoutPumping(1, [&](int) {
    m_tray.SetIconList(m_rest, m_busy);
    m_tray.Animate(10, -1);
  }));
  // Had the queued start run after this stop, the animation would be running after the pump.
  EXPECT_TRUE(m_tray.StopAnimation());
  EXPECT_FALSE(m_tray.IsAnimating());
  PumpFor(100);
  EXPECT_FALSE(m_tray.IsAnimating());
  EXPECT_EQ(m_before, m_tray.GetIcon());
}

TEST_F(TrayThreads, TooltipReadsAreNeverTorn) {
  const std::string a(127, 'a'), b(127, 'b');
  ASSERT_TRUE(m_tray.SetTooltipText(a.c_str()));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, reads{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const std::string text = m_tray.GetTooltipText();
        if (text != a && text != b) ++torn;
        ++reads;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) m_tray.SetTooltipText(i % 2 ? a.c_str() : b.c_str());
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(0, torn.load());
  EXPECT_GT(reads.load(), 0);
}

TEST_F(TrayThreads, WorkerCallsWithoutATrayWindowAreRefused) {
  CSystemTray uncreated;
  bool results[4] = {true, true, true, true};
  std::thread worker([&] {
    results[0] = uncreated.SetIconList(m_rest, m_busy);
    results[1] = uncreated.Animate(10, -1);
    results[2] = uncreated.StopAnimation();
    results[3] = uncreated.ShowBalloon("text", "title", 2, 12);
  });
  worker.join();
  for (bool result : results) EXPECT_FALSE(result);
}

}  // namespace
