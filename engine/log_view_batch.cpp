// The log view's batch: trimming to the cap, and the append as one stream or message by message.
#include "engine/log_view_batch.h"

#include <richedit.h>

#include <climits>
#include <cstring>
#include <utility>

#include "engine/engine_globals.h"

namespace {

// The control refuses text beyond this until its limit is raised.
constexpr LONG kRichEditDefaultLimit = 32767;
constexpr LONG kLogViewLimit = 2 * kLogViewCap;
// A position past the end: the control puts the caret at the end without walking its text.
constexpr LONG kPastEnd = LONG_MAX;
// A stream costs about what three pieces cost as plain messages: a line or two goes plainly.
constexpr size_t kStreamFromRuns = 5;

LRESULT Send(HWND view, UINT message, WPARAM wParam, const void* lParam) {
  return SendMessageA(view, message, wParam, reinterpret_cast<LPARAM>(lParam));
}

// Where the line that holds position `from` ends (after its line break); `length` when it is the last.
LONG EndOfLineAt(HWND view, LONG from, LONG length) {
  char chunk[4097];
  for (LONG at = from; at < length;) {
    TEXTRANGEA range;
    range.chrg.cpMin = at;
    range.chrg.cpMax = length - at > 4096 ? at + 4096 : length;
    range.lpstrText = chunk;
    const LRESULT got = Send(view, EM_GETTEXTRANGE, 0, &range);
    if (got <= 0) break;
    for (LRESULT i = 0; i < got; ++i) {
      if (chunk[i] != '\r' && chunk[i] != '\n') continue;
      LONG end = at + static_cast<LONG>(i) + 1;
      // "\r\n" counts as one break; look one character further when the chunk ends at '\r'.
      if (chunk[i] == '\r') {
        char next[2] = {};
        TEXTRANGEA one = {{end, end + 1}, next};
        if (end < length && Send(view, EM_GETTEXTRANGE, 0, &one) == 1 && next[0] == '\n') ++end;
      }
      return end;
    }
    at += static_cast<LONG>(got);
  }
  return length;
}

// Drops the oldest whole lines in one step, so that about kLogViewKeep characters stay before
// `incoming` more are appended; returns the new length.
LONG TrimLogView(HWND view, LONG length, LONG incoming) {
  const LONG mustGo = length + incoming - kLogViewKeep;
  const LONG cut = mustGo >= length ? length : EndOfLineAt(view, mustGo, length);
  CHARRANGE head = {0, cut};
  Send(view, EM_EXSETSEL, 0, &head);
  Send(view, EM_REPLACESEL, FALSE, "");
  return length - cut;
}

struct StreamSource {
  const std::string* text;
  size_t at;
};

size_t SizeOf(const std::vector<LogRun>& runs) {
  size_t size = 0;
  for (const LogRun& run : runs) size += run.text.size();
  return size;
}

DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  size_t count = source->text->size() - source->at;
  if (count > static_cast<size_t>(wanted)) count = static_cast<size_t>(wanted);
  std::memcpy(buffer, source->text->data() + source->at, count);
  source->at += count;
  *got = static_cast<LONG>(count);
  return 0;
}

}  // namespace

void CLogViewBatch::Add(const LogPiece* pieces, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!pieces[i].text[0]) continue;
    m_runs.push_back({pieces[i].text, pieces[i].colour});
  }
}

void CLogViewBatch::Add(QueuedAppend& queued) {
  for (size_t i = 0; i < queued.count; ++i) {
    if (queued.texts[i].empty()) continue;
    m_runs.push_back({std::move(queued.texts[i]), queued.colours[i]});
  }
}

void CLogViewBatch::Apply() {
  if (m_runs.empty()) return;
  // When the batch lost its oldest lines, everything in the view is older still and goes too.
  const bool dropped = DropWhatTheCapWouldDrop();
  const size_t size = SizeOf(m_runs);
  const LONG incoming = size > static_cast<size_t>(kLogViewKeep) ? kLogViewKeep : static_cast<LONG>(size);
  LONG length = GetWindowTextLengthA(m_hView);
  if (length > 0 && (dropped || length + incoming > kLogViewCap)) {
    length = TrimLogView(m_hView, length, dropped ? kLogViewKeep : incoming);
  }
  if (length + incoming > kRichEditDefaultLimit) SendMessageA(m_hView, EM_EXLIMITTEXT, 0, kLogViewLimit);
  // Only a view on screen: redraw switched back on shows a hidden one.
  const bool frozen = IsWindowVisible(m_hView) != FALSE;
  if (frozen) SendMessageA(m_hView, WM_SETREDRAW, FALSE, 0);
  CHARRANGE end = {kPastEnd, kPastEnd};
  Send(m_hView, EM_EXSETSEL, 0, &end);
  if (m_runs.size() < kStreamFromRuns || !StreamIn()) AppendPieceByPiece();
  SendMessageA(m_hView, EM_SCROLLCARET, 0, 0);
  if (frozen) {
    SendMessageA(m_hView, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(m_hView, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  m_runs.clear();
}

// A batch longer than the view keeps starts at the first whole line of its newest kLogViewKeep
// characters: the trim before the append would drop the rest at once. True when it dropped any.
bool CLogViewBatch::DropWhatTheCapWouldDrop() {
  const size_t size = SizeOf(m_runs);
  if (size <= static_cast<size_t>(kLogViewKeep)) return false;
  size_t skip = size - static_cast<size_t>(kLogViewKeep);
  size_t first = 0;
  for (; first < m_runs.size() && skip >= m_runs[first].text.size(); ++first) skip -= m_runs[first].text.size();
  for (size_t i = first; i < m_runs.size(); ++i, skip = 0) {
    const size_t lineEnd = m_runs[i].text.find('\n', skip);
    if (lineEnd == std::string::npos) continue;
    m_runs[i].text.erase(0, lineEnd + 1);
    m_runs.erase(m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(i));
    if (m_runs.front().text.empty()) m_runs.erase(m_runs.begin());
    return true;
  }
  // No line ends in the newest part: it goes in whole, and the view keeps what its limit holds.
  return false;
}

// The runs as one rich text stream at the caret; the caret ends after them. The view's own font
// is set on what came in: a rich text reader may start from its own defaults rather than from
// the format at the caret, and the plain append takes the caret's.
bool CLogViewBatch::StreamIn() {
  const std::string rtf = LogRichText(m_runs);
  if (rtf.empty()) return false;
  CHARRANGE inserted = {};
  Send(m_hView, EM_EXGETSEL, 0, &inserted);
  StreamSource source = {&rtf, 0};
  EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&source), 0, &ReadStream};
  if (Send(m_hView, EM_STREAMIN, SF_RTF | SFF_SELECTION, &stream) <= 0 || stream.dwError != 0) return false;
  CHARRANGE end = {kPastEnd, kPastEnd};
  Send(m_hView, EM_EXSETSEL, 0, &end);
  Send(m_hView, EM_EXGETSEL, 0, &end);
  inserted.cpMax = end.cpMax;
  CHARFORMATA font = {};
  font.cbSize = sizeof(font);
  Send(m_hView, EM_GETCHARFORMAT, SCF_DEFAULT, &font);
  font.dwMask &= ~CFM_COLOR;
  Send(m_hView, EM_EXSETSEL, 0, &inserted);
  Send(m_hView, EM_SETCHARFORMAT, SCF_SELECTION, &font);
  Send(m_hView, EM_EXSETSEL, 0, &end);
  return true;
}

// For a line or two, a view that takes no rich text, or text that rich text cannot carry: caret
// to the end, colour, insert, for every piece.
void CLogViewBatch::AppendPieceByPiece() {
  for (const LogRun& run : m_runs) {
    CHARRANGE end = {kPastEnd, kPastEnd};
    Send(m_hView, EM_EXSETSEL, 0, &end);
    g_cfLog.crTextColor = run.colour;
    Send(m_hView, EM_SETCHARFORMAT, SCF_SELECTION, &g_cfLog);
    Send(m_hView, EM_REPLACESEL, FALSE, run.text.c_str());
  }
}
