// Work handed to a window's thread: order kept across threads, and refused once detached.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "classlib/ui_thread_queue.h"
#include "support/window_text.h"

namespace {

// Drives a CUiThreadQueue through a hidden window that belongs to the test's own thread. SetUp
// hands the queue to the window as its creation parameter and attaches it with kRunQueued, which
// the window procedure answers by calling RunQueued. The queue's callback records each text in
// m_ran with a mark for the thread it ran on, so one comparison checks both order and thread.
constexpr UINT kRunQueued = WM_APP + 7;

// A hidden window whose procedure runs the queue it is given at creation.
LRESULT CALLBACK QueueWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter is stored as soon as it arrives. A message handled before that finds a
  // null queue, hence the check for it below.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(wnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
  }
  auto* queue = reinterpret_cast<CUiThreadQueue<std::string>*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (message == kRunQueued && queue) {
    queue->RunQueued();
    return 0;
  }
  return DefWindowProcA(wnd, message, wParam, lParam);
}

class UiThreadQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &QueueWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "UiThreadQueueTest";
    // Only the first call in a process registers the class. Later ones fail because the name is
    // taken, and CreateWindowExA then uses the class already there.
    RegisterClassA(&windowClass);
    m_wnd = CreateWindowExA(0, "UiThreadQueueTest", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleA(nullptr), &m_queue);
    ASSERT_NE(nullptr, m_wnd);
    m_queue.Attach(m_wnd, kRunQueued);
  }
  void TearDown() override {
    m_queue.Detach();
    DestroyWindow(m_wnd);
  }
  // Submits each text from a thread of its own, one after the other.
  void SubmitFromAnotherThread(const std::vector<std::string>& texts) {
    std::thread other([&] {
      for (const std::string& text : texts) EXPECT_TRUE(m_queue.Submit(text));
    });
    // Joined before returning, so the whole batch is queued by the time the caller goes on.
    other.join();
  }
  std::vector<std::string> m_ran;
  CUiThreadQueue<std::string> m_queue{[this](std::string& text) {
    m_ran.push_back(text + (GetCurrentThreadId() == m_thread ? "@ui" : "@other"));
    return true;
  }};
  // Initialised after m_queue, whose callback reads it; that works because work is submitted only
  // once the fixture is complete.
  const DWORD m_thread = GetCurrentThreadId();
  HWND m_wnd = nullptr;
};

}  // namespace

TEST_F(UiThreadQueue, WorkFromAnotherThreadRunsOnTheWindowsThreadInItsOrder) {
  SubmitFromAnotherThread({"a", "b", "c"});
  // Nothing has run yet, since this thread has not handled the posted message.
  EXPECT_TRUE(m_ran.empty());
  EXPECT_TRUE(testing_support::PumpUntil([&] { return m_ran.size() == 3; }));
  EXPECT_EQ((std::vector<std::string>{"a@ui", "b@ui", "c@ui"}), m_ran);
}

TEST_F(UiThreadQueue, WorkOnTheWindowsThreadRunsAtOnceAfterWhatIsQueued) {
  SubmitFromAnotherThread({"a", "b"});
  EXPECT_TRUE(m_queue.Submit("mine"));
  EXPECT_EQ((std::vector<std::string>{"a@ui", "b@ui", "mine@ui"}), m_ran);
  testing_support::PumpUntil(nullptr, 0);  // the message posted for the batch finds it run
  EXPECT_EQ(3u, m_ran.size());
}

TEST_F(UiThreadQueue, OnceDetachedNothingIsTakenAndWhatWasQueuedStaysUntilRun) {
  SubmitFromAnotherThread({"a"});
  m_queue.Detach();
  std::thread other([&] { EXPECT_FALSE(m_queue.Submit("late")); });
  other.join();
  // After Detach even the window's own thread is refused, while the "a" queued earlier still runs
  // when RunQueued is called directly.
  EXPECT_FALSE(m_queue.Submit("mine"));
  EXPECT_TRUE(m_ran.empty());
  m_queue.RunQueued();
  EXPECT_EQ((std::vector<std::string>{"a@ui"}), m_ran);
}
