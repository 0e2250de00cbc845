// The write probe of the settings' folder at start-up, said in the log view when it fails.
#include "ui/folder_check.h"

#include "classlib/system_error.h"
#include "engine/activity_log.h"
#include "settings/folder_probe.h"
#include "settings/settings_paths.h"

std::string UnwritableFolderLine(const std::string& folder, DWORD error) {
  char reason[512] = "";
  FormatSystemError(error, reason, sizeof(reason));
  std::string text = reason;
  // The reason first, where the view shows it without scrolling; the advice after it.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return "Cannot write in the server's folder \"" + folder + "\": " + text +
         " The settings and the receipt journal need a folder that can be written, such as C:\\FiscalServer.\r\n";
}

bool SayIfSettingsFolderUnwritable(const char* settingsPath, HWND logView) {
  if (!logView) return false;
  const std::string folder = FolderOfPath(settingsPath);
  const DWORD error = ProbeFolderWrite(folder);
  if (error == ERROR_SUCCESS) return false;
  const std::string line = UnwritableFolderLine(folder, error);
  LogEvent(line.c_str(), 0, logView, nullptr, kLogRed, false);
  return true;
}
