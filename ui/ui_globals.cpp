// The settings in force that the pages publish, and the job table as Start reads it.
#include "ui/ui_globals.h"

CString g_strLogFile;
int g_bBalloon = 0;
CListCtrl* g_pPortList = nullptr;
IRunCommands* g_pRunCommands = nullptr;

// False also while no main window has set the pointer, so callers need no null check.
bool ScanningNow() { return g_pRunCommands && g_pRunCommands->IsScanning(); }

namespace {

// Both readers share this: passing npos as the limit means no text is ever longer, so nothing is
// cut. A list without a window gives no rows.
std::vector<JobRow> RowsOf(const CListCtrl& list, size_t maxPathsLength) {
  std::vector<JobRow> rows;
  if (!list.GetSafeHwnd()) return rows;
  const int count = list.GetItemCount();
  for (int row = 0; row < count; ++row) {
    std::string paths = list.GetItemText(row, 1).Str();
    // Cuts only the copy; the list keeps the full text.
    if (paths.size() > maxPathsLength) paths.resize(maxPathsLength);
    rows.push_back({list.GetItemText(row, 0).Str(), std::move(paths)});
  }
  return rows;
}

}  // namespace

std::vector<JobRow> ReadJobRows(const CListCtrl& list) { return RowsOf(list, kMaxPathsLength); }

std::vector<JobRow> ReadFullJobRows(const CListCtrl& list) { return RowsOf(list, std::string::npos); }
