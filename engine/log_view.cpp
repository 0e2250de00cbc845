// The hidden window that makes appends to the log view on the view's thread, in batches.
#include "engine/log_view.h"

#include <utility>

#include "engine/activity_log.h"
#include "engine/log_view_batch.h"

namespace {

const char kWriterClass[] = "FiscalServerLogViewWriter";
const char kWriterProperty[] = "FiscalServerLogViewWriter";
constexpr UINT kRunQueued = WM_APP + 0x31;     // the writer's queue has appends
constexpr UINT kSentAppend = WM_APP + 0x32;    // wParam: piece count, lParam: the pieces, borrowed
constexpr UINT kFlush = WM_APP + 0x33;         // what is queued goes in now
constexpr UINT_PTR kBatchTimer = 1;            // a batch deferred to its time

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
  if (writer && message == kFlush) {
    writer->Flush();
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
  if (since < kLogViewBatchMs) {
    // The message of a queue that stays filled does not come again: the timer brings the batch.
    if (!m_bTimer) m_bTimer = SetTimer(m_hWnd, kBatchTimer, kLogViewBatchMs - since, nullptr) != 0;
    if (m_bTimer) return;
  }
  m_nLastBatch = now;
  Flush();
}

void CLogViewWriter::Flush() {
  if (m_bTimer) KillTimer(m_hWnd, kBatchTimer);
  m_bTimer = false;
  RunBatch();
}

void CLogViewWriter::FlushNow() {
  // Sent: on the view's thread it runs at once, from any other it waits until it has.
  SendMessageA(m_hWnd, kFlush, 0, 0);
}

void CLogViewWriter::RunBatch(const LogPiece* pieces, size_t count) {
  CLogViewBatch batch(m_hView);
  m_pBatch = &batch;
  m_queue.RunQueued();
  m_pBatch = nullptr;
  batch.Add(pieces, count);
  batch.Apply();
}

bool CLogViewWriter::AppendQueued(QueuedAppend& queued) {
  if (m_pBatch) {
    m_pBatch->Add(queued);
  } else {
    // Made on the view's thread itself, after what was queued.
    CLogViewBatch batch(m_hView);
    batch.Add(queued);
    batch.Apply();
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

namespace {

CLogViewWriter* WriterOf(HWND view) {
  const HWND writerWnd = static_cast<HWND>(GetPropA(view, kWriterProperty));
  return writerWnd ? reinterpret_cast<CLogViewWriter*>(GetWindowLongPtrA(writerWnd, GWLP_USERDATA)) : nullptr;
}

}  // namespace

void FlushLogView(HWND view) {
  if (CLogViewWriter* writer = WriterOf(view)) writer->FlushNow();
}

void AppendToView(HWND view, const LogPiece* pieces, size_t count) {
  if (CLogViewWriter* writer = WriterOf(view)) {
    writer->Append(pieces, count);
    return;
  }
  CLogViewBatch batch(view);
  batch.Add(pieces, count);
  batch.Apply();
}
