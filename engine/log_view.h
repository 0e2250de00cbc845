// The log view: appends kept under a cap of characters, each carried out on the view's thread.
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

// CLogViewWriter carries out each append that another thread makes to the view as one step
// on the view's own thread. An append is several steps (caret to the end, colour, insert,
// scroll); made as separate messages from a worker, a selection the user makes in between
// would be overwritten by the inserted text. The text is queued as a copy, so a worker never
// waits for the view's thread; appends keep the order in which they were made, also when one
// is made on the view's thread while workers' appends are still queued.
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

 private:
  static LRESULT CALLBACK WriterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hView;  // borrowed: the Log page owns the view
  HWND m_hWnd = nullptr;
  CUiThreadQueue<QueuedAppend> m_queue;
};

// Appends the pieces in order at the end of the view, scrolling to each, as one step: directly
// on the view's thread; from any other thread queued to the view's writer (carried out while it
// waits when the queue is full), or piece by piece when the view has no writer.
void AppendToView(HWND view, const LogPiece* pieces, size_t count);
