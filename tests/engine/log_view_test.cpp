// The log view's writer: appends from workers land whole at the end in the order they were made,
// with their colours, whatever the user selects; the view takes a burst as one batch.
#include <gtest/gtest.h>

#include <richedit.h>

#include <algorithm>
#include <atomic>
#include <climits>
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

// Counts the paints, rich text streams and plain inserts the view is sent while it lives (the
// view's procedure is wrapped), and refuses the streams when asked to, as a view that takes no
// rich text would.
class CViewSpy {
 public:
  explicit CViewSpy(HWND view, bool refuseStreams = false) : m_hView(view) {
    s_nPaints = 0;
    s_nStreams = 0;
    s_nInserts = 0;
    s_bRefuse = refuseStreams;
    s_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CViewSpy::Proc)));
  }
  ~CViewSpy() { SetWindowLongPtrA(m_hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_previous)); }
  CViewSpy(const CViewSpy&) = delete;
  CViewSpy& operator=(const CViewSpy&) = delete;
  int Paints() const { return s_nPaints; }
  int Streams() const { return s_nStreams; }
  int Inserts() const { return s_nInserts; }

 private:
  static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++s_nPaints;
    if (message == EM_STREAMIN) {
      ++s_nStreams;
      if (s_bRefuse) return 0;
    }
    if (message == EM_REPLACESEL) ++s_nInserts;
    return CallWindowProcA(s_previous, hWnd, message, wParam, lParam);
  }
  static int s_nPaints;
  static int s_nStreams;
  static int s_nInserts;
  static bool s_bRefuse;
  static WNDPROC s_previous;
  HWND m_hView;
};
int CViewSpy::s_nPaints = 0;
int CViewSpy::s_nStreams = 0;
int CViewSpy::s_nInserts = 0;
bool CViewSpy::s_bRefuse = false;
WNDPROC CViewSpy::s_previous = nullptr;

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
      const CViewSpy spy(m_view.Get());
      expected = Burst(60, false);
      PumpUntil(nullptr, 100);
      paints = spy.Paints();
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
  // Taken while it comes, the burst passes the cap batch after batch; queued whole before the
  // view's thread takes any, it is one batch longer than the view keeps.
  // About 75 characters an event: 8 x 250 events are more than twice the cap, 8 x 120 more than
  // the view keeps.
  struct BurstCase {
    const char* name;
    bool shown;
    bool pump;
    int perPort;
  };
  const BurstCase cases[] = {{"hidden view, taken while it comes", false, true, 250},
                             {"shown view, taken while it comes", true, true, 250},
                             {"hidden view, one batch", false, false, 120},
                             {"shown view, one batch", true, false, 120}};
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextA(m_view.Get(), "");
    // The view was full before the burst: its older lines must go as well.
    std::string before;
    for (int i = 0; i < 600; ++i) before += "an older line from before the burst\r\n";
    {
      CLogLockGuard lock;
      AppendLog(before.c_str(), m_view.Get(), nullptr, kLogBlack);
    }
    if (c.shown) m_view.Show();
    CLogViewWriter writer(m_view.Get());
    LONG longest = 0;
    const std::vector<std::string> expected = Burst(c.perPort, c.pump, &longest);
    EXPECT_LE(longest, kLogViewCap);
    const std::vector<std::string> lines = m_view.Lines();
    ASSERT_LT(lines.size(), expected.size());
    EXPECT_GT(GetWindowTextLengthA(m_view.Get()), kLogViewKeep / 2);
    // The view holds the newest events, each whole, and nothing else.
    EXPECT_EQ(std::vector<std::string>(expected.end() - static_cast<std::ptrdiff_t>(lines.size()), expected.end()), lines);
    if (c.shown) {
      EXPECT_TRUE(EndIsInView());
    }
    m_view.Hide();
  }
}

// Hidden or shown, the view takes a batch at most every kLogViewBatchMs: a line after a quiet
// while at once, the next ones together once that time is up, or at once when a reader asks.
TEST_F(LogViewWriter, AViewTakesALineAfterAQuietWhileAtOnceTheNextOnesABatchLaterOrWhenAReaderAsks) {
  for (const ViewCase& c : kViewCases) {
    SCOPED_TRACE(c.name);
    SetWindowTextA(m_view.Get(), "");
    if (c.shown) m_view.Show();
    const HWND view = m_view.Get();
    auto logFromAWorker = [view](const char* text) {
      std::thread([view, text] {
        CLogLockGuard lock;
        AppendLog(text, view, nullptr, kLogNavy);
      }).join();
    };
    // Read as the control has it, not through the reader (which asks for the queued lines).
    auto has = [view](const char* text) {
      const int length = GetWindowTextLengthA(view);
      std::string now(static_cast<size_t>(length) + 1, '\0');
      now.resize(static_cast<size_t>(std::max(GetWindowTextA(view, &now[0], length + 1), 0)));
      return now.find(text) != std::string::npos;
    };
    CLogViewWriter writer(view);
    PumpUntil(nullptr, kLogViewBatchMs + 50);  // quiet
    logFromAWorker("first\r\n");
    EXPECT_TRUE(PumpUntil("the first line", [&] { return has("first"); }, 5000));
    const DWORD firstIn = GetTickCount();
    logFromAWorker("second\r\n");
    EXPECT_TRUE(PumpUntil("the second line", [&] { return has("second"); }, 5000));
    // A timer's tick may come a few milliseconds early under some systems.
    EXPECT_GE(GetTickCount() - firstIn, kLogViewBatchMs - 20);
    logFromAWorker("third\r\n");
    FlushLogView(view);
    EXPECT_TRUE(has("third"));
    m_view.Hide();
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

namespace {

// Appends with the view's plain messages, piece by piece, as a reference for what the batch puts in.
void AppendPlainly(HWND view, const LogPiece* pieces, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    CHARRANGE end = {LONG_MAX, LONG_MAX};
    SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    CHARFORMATA format = {};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.crTextColor = pieces[i].colour;
    SendMessageA(view, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessageA(view, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(pieces[i].text));
  }
}

CHARFORMATA FormatOf(HWND view, LONG from, LONG to) {
  CHARRANGE range = {from, to};
  SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMATA format = {};
  format.cbSize = sizeof(format);
  SendMessageA(view, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return format;
}


// Texts that a batch must put in exactly as the plain messages do: RTF's own characters, a
// leading space and digits after a colour change, tabs, characters beyond ASCII in the system's
// code page, an empty piece, and a line continued by the next piece.
const LogPiece kAwkwardPieces[] = {
    {"[12:00:00] (COM1): ", kLogMaroon},
    {"Sending file: \"C:\\shop\\{in}\\r.txt\"\r\n", kLogBlack},
    {" a leading space", kLogGreen},
    {"123 digits first\r\n", kLogRed},
    {"tab\tbetween\r\n", kLogNavy},
    {"caf\xE9 \x80 \xA9 \xFF\r\n", kLogGreen},
    {"", kLogRed},
    {"no line end, continued ", kLogNavy},
    {"here\r\n", kLogRed},
};
// A lone CR or LF is a character of its line in the view; rich text would end the line there.
const LogPiece kLonelyLineEnds[] = {
    {"[12:00:00] (COM1): ", kLogMaroon},
    {"a lone CR\rand a lone LF\nthen the end\r\n", kLogBlack},
    {"after it\r\n", kLogGreen},
};

struct PiecesCase {
  const char* name;
  const LogPiece* pieces;
  size_t count;
  bool streamed;  // one rich text stream, rather than the plain messages piece by piece
};
const PiecesCase kPiecesCases[] = {
    {"awkward characters", kAwkwardPieces, sizeof(kAwkwardPieces) / sizeof(kAwkwardPieces[0]), true},
    {"lone line ends", kLonelyLineEnds, sizeof(kLonelyLineEnds) / sizeof(kLonelyLineEnds[0]), false},
};

}  // namespace

class LogViewBatch : public LogViewTest {
 protected:
  // The reference view: the same kind of control with the same font.
  CHiddenLogView m_plain;
};

TEST_F(LogViewBatch, PutsEveryCharacterColourAndTheFontAsThePlainMessagesDo) {
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Courier New");
  ASSERT_NE(nullptr, font);
  for (HWND view : {m_view.Get(), m_plain.Get()}) SendMessageA(view, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const PiecesCase& c : kPiecesCases) {
    SCOPED_TRACE(c.name);
    for (HWND view : {m_view.Get(), m_plain.Get()}) SetWindowTextA(view, "");
    AppendPlainly(m_plain.Get(), c.pieces, c.count);
    int streams = 0;
    int inserts = 0;
    {
      const CViewSpy spy(m_view.Get());
      AppendToView(m_view.Get(), c.pieces, c.count);
      streams = spy.Streams();
      inserts = spy.Inserts();
    }
    EXPECT_EQ(c.streamed ? 1 : 0, streams);
    if (!c.streamed) {
      EXPECT_GE(inserts, 3);
    }
    const std::string text = m_view.Text();
    ASSERT_EQ(m_plain.Text(), text);
    LONG at = 0;
    for (size_t i = 0; i < c.count; ++i) {
      const LogPiece& piece = c.pieces[i];
      SCOPED_TRACE(piece.text);
      const LONG length = static_cast<LONG>(std::string(piece.text).size());
      if (length == 0) continue;
      const CHARFORMATA batch = FormatOf(m_view.Get(), at, at + 1);
      const CHARFORMATA plain = FormatOf(m_plain.Get(), at, at + 1);
      EXPECT_EQ(piece.colour, batch.crTextColor);
      EXPECT_EQ(plain.crTextColor, batch.crTextColor);
      EXPECT_STREQ(plain.szFaceName, batch.szFaceName);
      EXPECT_EQ(plain.yHeight, batch.yHeight);
      EXPECT_EQ(plain.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE),
                batch.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE));
      at += length;
    }
  }
  for (HWND view : {m_view.Get(), m_plain.Get()}) SendMessageA(view, WM_SETFONT, 0, FALSE);
  DeleteObject(font);
}

TEST_F(LogViewBatch, AViewThatTakesNoRichTextGetsThePiecesOneByOne) {
  const size_t count = sizeof(kAwkwardPieces) / sizeof(kAwkwardPieces[0]);
  AppendPlainly(m_plain.Get(), kAwkwardPieces, count);
  const CViewSpy spy(m_view.Get(), true);
  AppendToView(m_view.Get(), kAwkwardPieces, count);
  EXPECT_EQ(1, spy.Streams());
  EXPECT_EQ(m_plain.Text(), m_view.Text());
  EXPECT_EQ(kLogMaroon, m_view.ColourOf(0, 19));
  EXPECT_EQ(kLogBlack, m_view.ColourOf(19, 55));
}

TEST_F(LogViewBatch, ALineOrTwoGoPlainlyAndABurstGoesAsOneStream) {
  const LogPiece event[] = {{"[12:00:00] (COM2): ", kLogMaroon}, {"Sending file: \"C:\\in\\r.txt\"\r\n", kLogGreen}};
  const CViewSpy spy(m_view.Get());
  AppendToView(m_view.Get(), event, 2);
  EXPECT_EQ(0, spy.Streams());
  EXPECT_EQ(2, spy.Inserts());
  AppendToView(m_view.Get(), kAwkwardPieces, sizeof(kAwkwardPieces) / sizeof(kAwkwardPieces[0]));
  EXPECT_EQ(1, spy.Streams());
  EXPECT_EQ(2, spy.Inserts());
}
