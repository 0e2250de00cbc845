// Settings writes that failed during one Apply: gathered by the pages, shown in one message box.
#include "ui/save_failures.h"

#include <commctrl.h>
#include <prsht.h>

#include "classlib/message_box.h"
#include "classlib/system_error.h"
#include "res/resource.h"

namespace {

// Only the UI thread applies pages, so one list serves.
std::vector<SaveFailure>& Pending() {
  static std::vector<SaveFailure> failures;
  return failures;
}

}  // namespace

void NoteSaveFailure(const ApplyResult& result) {
  if (result.Succeeded()) return;
  for (const SaveFailure& failure : Pending())
    if (failure.file == result.FailedFile()) return;
  Pending().push_back({result.FailedFile(), result.Error()});
}

const std::vector<SaveFailure>& PendingSaveFailures() { return Pending(); }

CString SaveFailureText(const std::vector<SaveFailure>& failures) {
  CString text;
  text.LoadString(IDS_SAVE_FAILED);
  for (const SaveFailure& failure : failures) {
    char reason[512] = {};
    FormatSystemError(failure.error, reason, sizeof(reason));
    text += "\r\n\r\n";
    text += failure.file.c_str();
    text += "\r\n";
    text += reason;
  }
  // The system's reasons end in a line break that a message box would show as an empty line.
  while (text.GetLength() > 0 && (text.GetAt(text.GetLength() - 1) == '\n' || text.GetAt(text.GetLength() - 1) == '\r'))
    text = text.Left(text.GetLength() - 1);
  return text;
}

bool IsLastPageToApply(HWND page) {
  HWND sheet = ::GetParent(page);
  if (!sheet) return true;
  HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  const int count = tabs ? static_cast<int>(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
  const int index = static_cast<int>(::SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0));
  if (index < 0) return true;
  for (int later = index + 1; later < count; ++later)
    if (::SendMessageA(sheet, PSM_INDEXTOHWND, static_cast<WPARAM>(later), 0)) return false;
  return true;
}

void ReportSaveFailures(HWND page) {
  if (Pending().empty() || !IsLastPageToApply(page)) return;
  // Taken first: the box runs a message loop of its own.
  const std::vector<SaveFailure> failures = std::move(Pending());
  Pending().clear();
  AfxMessageBox(SaveFailureText(failures), MB_OK | MB_ICONERROR);
}
