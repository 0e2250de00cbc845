// The log view: appends kept under a cap of characters, made in batches on the view's thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "classlib/ui_thread_queue.h"

// The view holds at most kLogViewCap characters (about a thousand lines): an append that would
// pass it first drops the oldest whole lines, down to about kLogViewKeep, so an append costs the
// same however long the server has run. The log file keeps everything. The cap is small because
// removing a line from a rich edit costs in proportion to the lines after it on some systems.
constexpr LONG kLogViewCap = 64 * 1024;
constexpr LONG kLogViewKeep = kLogViewCap / 4 * 3;

// One piece of text in one colour.
struct LogPiece {
  const char* text;
  COLORREF colour;
};

// An event's pieces copied to travel to the view's thread.
struct QueuedAppend {
  static constexpr size_t kMaxPieces = 2;
  std::string texts[kMaxPieces];
  COLORREF colours[kMaxPieces] = {};
  size_t count = 0;
};

// How often the view takes its queued appends at most: each batch repaints a shown view once,
// so a burst of lines costs one repaint, and a line waits at most this long to be on screen.
constexpr DWORD kLogViewBatchMs = 200;

class CLogViewBatch;

// CLogViewWriter carries out the appends that other threads make to the view on the view's own
// thread, in batches. An append is several steps (caret to the end, colour, insert, scroll);
// made as separate messages from a worker, a selection the user makes in between would be
// overwritten by the inserted text. The text is queued as a copy, so a worker never waits for
// the view's thread; appends keep the order in which they were made, also when one is made on
// the view's thread while workers' appends are still queued. Everything queued when the view's
// thread gets to it is appended as one step: the view neither repaints nor scrolls until the last
// line is in, then repaints once. The view takes a batch at most every kLogViewBatchMs: a line
// after a quiet while goes in at once, the lines that follow it within that time together. A
// repaint of a shown rich edit costs far more than the append; a view that is not on screen
// (hidden, another page in front) still measures and lays out each line, and each batch wakes
// the view's thread, so the receipts of a busy till cost it one batch, not two for each.
class CLogViewWriter {
 public:
  // Create on the view's thread; the view finds its writer through a window property. The
  // writer must outlive every thread that appends to its view.
  explicit CLogViewWriter(HWND view);
  // Carries out the appends still queued, then goes.
  ~CLogViewWriter();
  CLogViewWriter(const CLogViewWriter&) = delete;
  CLogViewWriter& operator=(const CLogViewWriter&) = delete;

  HWND View() const { return m_hView; }
  bool IsValid() const { return m_hWnd != nullptr; }

  // Any thread: the pieces appended as one step on the view's thread, after what is queued.
  void Append(const LogPiece* pieces, size_t count);
  // Any thread: what is queued goes in now (FlushLogView, in activity_log.h).
  void FlushNow();

 private:
  static LRESULT CALLBACK WriterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // A batch is due: carried out now, or when the view's last batch is kLogViewBatchMs old.
  void OnBatchDue();
  // What is queued goes in now, a batch waiting for its time too.
  void Flush();
  // Appends what is queued, and then `pieces` when given, as one batch.
  void RunBatch(const LogPiece* pieces = nullptr, size_t count = 0);
  bool AppendQueued(QueuedAppend& queued);

  HWND m_hView;  // borrowed: the Log page owns the view
  HWND m_hWnd = nullptr;
  CLogViewBatch* m_pBatch = nullptr;  // the batch being appended, while RunBatch runs
  DWORD m_nLastBatch = 0;             // tick count
  bool m_bTimer = false;              // a deferred batch waits for the timer
  CUiThreadQueue<QueuedAppend> m_queue;
};

// Appends the pieces in order at the end of the view and scrolls to the end, as one step: directly
// on the view's thread; from any other thread queued to the view's writer (carried out while it
// waits when the queue is full), or message by message when the view has no writer.
void AppendToView(HWND view, const LogPiece* pieces, size_t count);
