// The log view's batched append, trimming, and the hidden window that makes appends on the view's thread.
#include "engine/log_view.h"

#include <richedit.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "engine/engine_globals.h"

namespace {

const char kWriterClass[] = "FiscalServerLogViewWriter";
const char kWriterProperty[] = "FiscalServerLogViewWriter";
constexpr UINT kRunQueued = WM_APP + 0x31;     // the writer's queue has appends
constexpr UINT kSentAppend = WM_APP + 0x32;    // wParam: piece count, lParam: the pieces, borrowed
constexpr UINT_PTR kBatchTimer = 1;            // a shown view's deferred batch

// The control refuses text beyond this until its limit is raised.
constexpr LONG kRichEditDefaultLimit = 32767;
constexpr LONG kLogViewLimit = 2 * kLogViewCap;
// A position past the end: the control puts the caret at the end without walking its text.
constexpr LONG kPastEnd = LONG_MAX;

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

}  // namespace

// Appends made as one step on the view's thread: a view on screen is frozen from the first
// append to the end of the batch, so it neither repaints nor scrolls in between, and is then
// scrolled to its end and repainted once.
class CLogViewBatch {
 public:
  explicit CLogViewBatch(HWND view) : m_hView(view) {}
  ~CLogViewBatch() {
    if (!m_bAppended) return;
    SendMessageA(m_hView, EM_SCROLLCARET, 0, 0);
    if (!m_bFrozen) return;
    SendMessageA(m_hView, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(m_hView, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  CLogViewBatch(const CLogViewBatch&) = delete;
  CLogViewBatch& operator=(const CLogViewBatch&) = delete;

  void Append(const LogPiece* pieces, size_t count) {
    if (!m_bAppended) {
      m_bAppended = true;
      // Only a view on screen: redraw switched back on shows a hidden one.
      m_bFrozen = IsWindowVisible(m_hView) != FALSE;
      if (m_bFrozen) SendMessageA(m_hView, WM_SETREDRAW, FALSE, 0);
    }
    size_t size = 0;
    for (size_t i = 0; i < count; ++i) size += std::strlen(pieces[i].text);
    const LONG incoming = size > static_cast<size_t>(kLogViewKeep) ? kLogViewKeep : static_cast<LONG>(size);
    LONG length = GetWindowTextLengthA(m_hView);
    if (length + incoming > kLogViewCap) length = TrimLogView(m_hView, length, incoming);
    if (length + incoming > kRichEditDefaultLimit) SendMessageA(m_hView, EM_EXLIMITTEXT, 0, kLogViewLimit);
    for (size_t i = 0; i < count; ++i) {
      CHARRANGE end = {kPastEnd, kPastEnd};
      Send(m_hView, EM_EXSETSEL, 0, &end);
      g_cfLog.crTextColor = pieces[i].colour;
      Send(m_hView, EM_SETCHARFORMAT, SCF_SELECTION, &g_cfLog);
      Send(m_hView, EM_REPLACESEL, FALSE, pieces[i].text);
    }
  }

 private:
  HWND m_hView;  // borrowed
  bool m_bAppended = false;
  bool m_bFrozen = false;
};

namespace {

bool RegisterWriterClass(WNDPROC proc) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWriterClass;
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

LRESULT CALLBACK CLogViewWriter::WriterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* writer = reinterpret_cast<CLogViewWriter*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (writer && (message == kRunQueued || (message == WM_TIMER && wParam == kBatchTimer))) {
    writer->OnBatchDue();
    return 0;
  }
  if (writer && message == kSentAppend) {
    // Sent because it could not be queued: what was queued before it comes first.
    writer->RunBatch(reinterpret_cast<const LogPiece*>(lParam), static_cast<size_t>(wParam));
    return 0;
  }
  return DefWindowProcA(hWnd, message, wParam, lParam);
}

CLogViewWriter::CLogViewWriter(HWND view)
    : m_hView(view), m_queue([this](QueuedAppend& queued) { return AppendQueued(queued); }) {
  if (!view || !RegisterWriterClass(&CLogViewWriter::WriterProc)) return;
  // A hidden top-level window: message-only windows do not exist on every system we run on.
  m_hWnd = CreateWindowExA(0, kWriterClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
  if (!m_hWnd) return;
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_queue.Attach(m_hWnd, kRunQueued);
  SetPropA(view, kWriterProperty, m_hWnd);
}

CLogViewWriter::~CLogViewWriter() {
  if (!m_hWnd) return;
  if (GetPropA(m_hView, kWriterProperty) == m_hWnd) RemovePropA(m_hView, kWriterProperty);
  m_queue.Detach();
  RunBatch();
  DestroyWindow(m_hWnd);
}

void CLogViewWriter::OnBatchDue() {
  const DWORD now = GetTickCount();
  const DWORD since = now - m_nLastBatch;
  if (IsWindowVisible(m_hView) && since < kLogViewBatchMs) {
    // The message of a queue that stays filled does not come again: the timer brings the batch.
    if (!m_bTimer) m_bTimer = SetTimer(m_hWnd, kBatchTimer, kLogViewBatchMs - since, nullptr) != 0;
    if (m_bTimer) return;
  }
  if (m_bTimer) KillTimer(m_hWnd, kBatchTimer);
  m_bTimer = false;
  m_nLastBatch = now;
  RunBatch();
}

void CLogViewWriter::RunBatch(const LogPiece* pieces, size_t count) {
  CLogViewBatch batch(m_hView);
  m_pBatch = &batch;
  m_queue.RunQueued();
  if (count) batch.Append(pieces, count);
  m_pBatch = nullptr;
}

bool CLogViewWriter::AppendQueued(const QueuedAppend& queued) {
  LogPiece pieces[QueuedAppend::kMaxPieces];
  for (size_t i = 0; i < queued.count; ++i) pieces[i] = {queued.texts[i].c_str(), queued.colours[i]};
  if (m_pBatch) {
    m_pBatch->Append(pieces, queued.count);
  } else {
    // Made on the view's thread itself, after what was queued.
    CLogViewBatch batch(m_hView);
    batch.Append(pieces, queued.count);
  }
  return true;
}

void CLogViewWriter::Append(const LogPiece* pieces, size_t count) {
  if (count <= QueuedAppend::kMaxPieces) {
    QueuedAppend queued;
    for (size_t i = 0; i < count; ++i) {
      queued.texts[i] = pieces[i].text;
      queued.colours[i] = pieces[i].colour;
    }
    queued.count = count;
    if (m_queue.Submit(std::move(queued))) return;
  }
  // Not queued (more pieces than a queued append holds, or the thread's message queue is full):
  // carried out on the view's thread, after what was queued, while this thread waits.
  SendMessageA(m_hWnd, kSentAppend, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(pieces));
}

void AppendToView(HWND view, const LogPiece* pieces, size_t count) {
  const HWND writerWnd = static_cast<HWND>(GetPropA(view, kWriterProperty));
  auto* writer = writerWnd ? reinterpret_cast<CLogViewWriter*>(GetWindowLongPtrA(writerWnd, GWLP_USERDATA)) : nullptr;
  if (writer) {
    writer->Append(pieces, count);
    return;
  }
  CLogViewBatch batch(view);
  batch.Append(pieces, count);
}
