// The log view's writer: appends from workers land whole at the end in the order they were made,
// with their colours, whatever the user selects; a shown view takes a burst as one batch.
#include <gtest/gtest.h>

#include <richedit.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/engine_test_support.h"
#include "engine/log_view.h"

using namespace engine_test;

namespace {

// Counts the paints the view is sent while it lives (the view's procedure is wrapped).
class CPaintCounter {
 public:
  explicit CPaintCounter(HWND view) : m_hView(view) {
    s_nPaints = 0;
    s_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPaintCounter::Proc)));
  }
  ~CPaintCounter() { SetWindowLongPtrA(m_hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_previous)); }
  CPaintCounter(const CPaintCounter&) = delete;
  CPaintCounter& operator=(const CPaintCounter&) = delete;
  int Paints() const { return s_nPaints; }

 private:
  static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++s_nPaints;
    return CallWindowProcA(s_previous, hWnd, message, wParam, lParam);
  }
  static int s_nPaints;
  static WNDPROC s_previous;
  HWND m_hView;
};
int CPaintCounter::s_nPaints = 0;
WNDPROC CPaintCounter::s_previous = nullptr;

constexpr int kPorts = 8;
const COLORREF kColours[] = {kLogGreen, kLogRed, kLogBlack, kLogNavy};
const char* const kColourNames[] = {"green", "red", "black", "navy"};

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
    for (LONG step = 0; !done || m_view.Text().size() < expected.size(); ++step) {
      const LONG length = GetWindowTextLengthA(view);
      CHARRANGE selection = {length > 20 ? (step * 7) % (length - 10) : 0, 0};
      selection.cpMax = selection.cpMin + 5;
      SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
      // What has come so far; a shown view's batch may wait for its timer.
      PumpUntil(nullptr, 10);
      if (step > 100000) break;
    }
    worker.join();
    return expected;
  }

  // kPorts workers log `perPort` stamped events each, as the ports of a burst do; while they run,
  // this thread handles the view's messages when `pump`, and otherwise only joins them, so that
  // every event is queued before the view's thread takes any. Returns the view's expected lines
  // ("COM<port> <colour> <text>", as CHiddenLogView::Lines gives them) in the order logged.
  // maxLength: the longest the view was after any message this thread handled.
  std::vector<std::string> Burst(int perPort, bool pump, LONG* maxLength = nullptr) {
    std::vector<std::string> expected;
    std::atomic<int> running{kPorts};
    const HWND view = m_view.Get();
    std::vector<std::thread> workers;
    for (int port = 1; port <= kPorts; ++port) {
      workers.emplace_back([&, port] {
        char text[96];
        for (int i = 0; i < perPort; ++i) {
          const size_t colour = static_cast<size_t>(port + i) % 4;
          std::snprintf(text, sizeof(text), "port %d event %04d Sending file: \"C:\\shop\\in\\r.txt\"\r\n", port, i);
          // Held around the event, so the expected order is the order in which events were made.
          CLogLockGuard lock;
          LogEvent(text, port, view, nullptr, kColours[colour], true);
          std::string line = text;
          line.resize(line.size() - 2);
          expected.push_back("COM" + std::to_string(port) + " " + kColourNames[colour] + " " + line);
        }
        --running;
      });
    }
    LONG longest = 0;
    if (pump) {
      PumpUntil([&] {
        longest = std::max(longest, static_cast<LONG>(GetWindowTextLengthA(view)));
        return running == 0;
      });
    }
    for (std::thread& worker : workers) worker.join();
    // Everything queued arrives; the last batch of a shown view may wait for its timer.
    const std::string last = expected.back().substr(expected.back().find(" port "));
    EXPECT_TRUE(PumpUntil([&] {
      longest = std::max(longest, static_cast<LONG>(GetWindowTextLengthA(view)));
      return m_view.Text().find(last.substr(1) + "\r\n") != std::string::npos;
    }, 10000));
    if (maxLength) *maxLength = longest;
    return expected;
  }

  // Whether the end of the view's text is within its client area.
  bool EndIsInView() const {
    const HWND view = m_view.Get();
    const LONG length = GetWindowTextLengthA(view);
    POINTL at = {};
    SendMessageA(view, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), length > 0 ? length - 1 : 0);
    RECT client;
    GetClientRect(view, &client);
    return at.y >= client.top && at.y < client.bottom;
  }
};

struct ViewCase {
  const char* name;
  bool shown;
};
const ViewCase kViewCases[] = {{"hidden view", false}, {"shown view", true}};

}  // namespace

TEST_F(LogViewWriter, AWorkersAppendsLandWholeAtTheEndWhateverTheUserSelects) {
  for (const ViewCase& c : kViewCases) {
    SCOPED_TRACE(c.name);
    SetWindowTextA(m_view.Get(), "");
    if (c.shown) m_view.Show();
    CLogViewWriter writer(m_view.Get());
    ASSERT_TRUE(writer.IsValid());
    const std::string expected = AppendWhileTheUserSelects(1500);
    EXPECT_EQ(expected, m_view.Text());
    const LONG last = static_cast<LONG>(expected.size()) - 13;
    EXPECT_EQ(kLogGreen, m_view.ColourOf(last, last + 13));
    EXPECT_EQ(kLogRed, m_view.ColourOf(last - 13, last));
  }
}

TEST_F(LogViewWriter, ABurstFromEightPortsKeepsItsOrderAndColoursAndAShownViewPaintsItOnce) {
  for (const ViewCase& c : kViewCases) {
    SCOPED_TRACE(c.name);
    SetWindowTextA(m_view.Get(), "");
    if (c.shown) m_view.Show();
    PumpUntil(nullptr, 50);  // the show's own paints
    CLogViewWriter writer(m_view.Get());
    int paints = 0;
    std::vector<std::string> expected;
    {
      const CPaintCounter counter(m_view.Get());
      expected = Burst(60, false);
      PumpUntil(nullptr, 100);
      paints = counter.Paints();
    }
    if (c.shown) {
      // Every event was queued before the view's thread took one: one batch, painted once (and
      // perhaps once more for the scroll bar), not once or more per event; its end in view.
      EXPECT_GE(paints, 1);
      EXPECT_LE(paints, 2);
      EXPECT_TRUE(EndIsInView());
    }
    // Reading the colours moves the selection, which paints a shown view: after the count.
    EXPECT_EQ(expected, m_view.Lines());
  }
}

TEST_F(LogViewWriter, ABurstBeyondTheCapKeepsTheNewestWholeLinesInOrder) {
  for (const ViewCase& c : kViewCases) {
    SCOPED_TRACE(c.name);
    SetWindowTextA(m_view.Get(), "");
    if (c.shown) m_view.Show();
    CLogViewWriter writer(m_view.Get());
    LONG longest = 0;
    // About 75 characters an event: 8 x 250 events are more than twice the cap.
    const std::vector<std::string> expected = Burst(250, true, &longest);
    EXPECT_LE(longest, kLogViewCap);
    const std::vector<std::string> lines = m_view.Lines();
    ASSERT_LT(lines.size(), expected.size());
    EXPECT_GT(GetWindowTextLengthA(m_view.Get()), kLogViewKeep / 2);
    // The view holds the newest events, each whole, and nothing else.
    EXPECT_EQ(std::vector<std::string>(expected.end() - static_cast<std::ptrdiff_t>(lines.size()), expected.end()), lines);
    if (c.shown) {
      EXPECT_TRUE(EndIsInView());
    }
  }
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
