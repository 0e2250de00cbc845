// Settings writes that failed during one Apply of the main window, told to the user once.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "classlib/cstring.h"
#include "settings/apply_result.h"

// A settings file that could not be written, with the system's error of its first failed write.
struct SaveFailure {
  std::string file;
  DWORD error;
};

// Notes the first failed write of one part of an apply, if any; a file noted already keeps its
// first error.
void NoteSaveFailure(const ApplyResult& result);
// What has been noted and not yet reported.
const std::vector<SaveFailure>& PendingSaveFailures();

// The message for failures: string IDS_SAVE_FAILED, then each file with the system's reason.
CString SaveFailureText(const std::vector<SaveFailure>& failures);

// True when page is the last page of its sheet that the sheet applies: the sheet applies every
// page that has a window, in page order.
bool IsLastPageToApply(HWND page);

// Called by a page at the end of its apply. When the page is the last one the sheet applies and
// writes failed during this Apply, shows them in one error message box; then forgets them.
void ReportSaveFailures(HWND page);
