// One batch of appends to the log view: collected, then put at the end of the view in one step.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/log_rich_text.h"
#include "engine/log_view.h"

// Appends made as one step on the view's thread. Each line that a message adds makes the control
// scroll, repaint and measure again, a round trip to the window system each (and each a wait on
// a busy machine); a batch of more than a line or two goes in as one rich text stream, which
// does that once, and what the view's cap would drop at once is not appended at all. A view on
// screen is frozen during the append, so it neither repaints nor scrolls in between, and is then
// scrolled to its end and repainted once.
class CLogViewBatch {
 public:
  explicit CLogViewBatch(HWND view) : m_hView(view) {}
  CLogViewBatch(const CLogViewBatch&) = delete;
  CLogViewBatch& operator=(const CLogViewBatch&) = delete;

  void Add(const LogPiece* pieces, size_t count);
  // Takes the queued texts over.
  void Add(QueuedAppend& queued);
  // Puts what was added at the end of the view, in order, and empties the batch.
  void Apply();

 private:
  bool DropWhatTheCapWouldDrop();
  bool StreamIn();
  void AppendPieceByPiece();

  HWND m_hView;  // borrowed
  std::vector<LogRun> m_runs;
};
