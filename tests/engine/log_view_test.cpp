// The log view's writer: appends from a worker land whole at the end, whatever the user selects.
#include <gtest/gtest.h>

#include <richedit.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/engine_test_support.h"
#include "engine/log_view.h"

using namespace engine_test;

namespace {

class LogViewWriter : public LogViewTest {
 protected:
  // A worker appends `lines` lines while this thread plays a user who keeps selecting text.
  std::string AppendWhileTheUserSelects(int lines) {
    std::string expected;
    char line[64];
    for (int i = 0; i < lines; ++i) {
      std::snprintf(line, sizeof(line), "event %05d\r\n", i);
      expected += line;
    }
    std::atomic<bool> done{false};
    const HWND view = m_view.Get();
    std::thread worker([&] {
      char text[64];
      for (int i = 0; i < lines; ++i) {
        std::snprintf(text, sizeof(text), "event %05d\r\n", i);
        CLogLockGuard lock;
        AppendLog(text, view, nullptr, i % 2 ? kLogGreen : kLogRed);
      }
      done = true;
    });
    for (LONG step = 0; !done; ++step) {
      const LONG length = GetWindowTextLengthA(view);
      CHARRANGE selection = {length > 20 ? (step * 7) % (length - 10) : 0, 0};
      selection.cpMax = selection.cpMin + 5;
      SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
      PumpUntil(nullptr, 0);  // what has come so far
    }
    worker.join();
    PumpUntil([&] { return m_view.Text().size() >= expected.size(); }, 10000);
    return expected;
  }
};

}  // namespace

TEST_F(LogViewWriter, AWorkersAppendsLandWholeAtTheEndWhateverTheUserSelects) {
  CLogViewWriter writer(m_view.Get());
  ASSERT_TRUE(writer.IsValid());
  const std::string expected = AppendWhileTheUserSelects(1500);
  EXPECT_EQ(expected, m_view.Text());
  const LONG last = static_cast<LONG>(expected.size()) - 13;
  EXPECT_EQ(kLogGreen, m_view.ColourOf(last, last + 13));
  EXPECT_EQ(kLogRed, m_view.ColourOf(last - 13, last));
}

TEST_F(LogViewWriter, WithoutAWriterAppendsFromAWorkerStillArrive) {
  {
    CLogViewWriter gone(m_view.Get());
  }
  const HWND view = m_view.Get();
  RunPumping([view] {
    CLogLockGuard lock;
    AppendLog("from a worker\r\n", view, nullptr, kLogNavy);
  });
  EXPECT_EQ("from a worker\r\n", m_view.Text());
  EXPECT_EQ(kLogNavy, m_view.ColourOf(0, 15));
}

TEST_F(LogViewWriter, ALineLoggedOnTheViewsThreadComesAfterTheWorkersLinesStillQueued) {
  CLogViewWriter writer(m_view.Get());
  ASSERT_TRUE(writer.IsValid());
  const HWND view = m_view.Get();
  // This thread does not pump before its own line: the worker's lines are still queued then.
  std::thread worker([view] {
    for (const char* text : {"worker 1\r\n", "worker 2\r\n"}) {
      CLogLockGuard lock;
      AppendLog(text, view, nullptr, kLogGreen);
    }
  });
  worker.join();
  {
    CLogLockGuard lock;
    AppendLog("view's thread\r\n", view, nullptr, kLogRed);
  }
  EXPECT_EQ("worker 1\r\nworker 2\r\nview's thread\r\n", m_view.Text());
  EXPECT_EQ(kLogRed, m_view.ColourOf(20, 35));
}
