// Folders of path specs, checked against the file system as it is now.
#include "ui/watched_folders.h"

#include <windows.h>

#include <algorithm>

#include "engine/run_control.h"
#include "settings/settings_paths.h"

namespace {

bool IsFolder(const std::string& folder) {
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder the workers will list for a spec, a relative one taken against the server's folder
// as they take it; "" for a path too long to list, which the log says.
std::string FolderOfSpec(const std::string& spec) {
  std::string folder;
  const std::string resolved = ResolveScanPath(spec, FolderOfPath(RunningExecutablePath().c_str()));
  return ScanPathFolder(resolved, &folder) ? folder : std::string();
}

}  // namespace

std::vector<std::string> MissingFolders(const char* paths) {
  std::vector<std::string> missing;
  for (const std::string& spec : SplitPaths(paths)) {
    // A path of blanks names no folder.
    if (spec.find_first_not_of(' ') == std::string::npos) continue;
    const std::string folder = FolderOfSpec(spec);
    if (folder.empty() || IsFolder(folder)) continue;
    if (std::find(missing.begin(), missing.end(), folder) == missing.end()) missing.push_back(folder);
  }
  return missing;
}

std::string FirstExistingFolder(const char* paths) {
  const std::vector<std::string> specs = SplitPaths(paths);
  if (specs.empty()) return std::string();
  const std::string folder = FolderOfSpec(specs.front());
  return !folder.empty() && IsFolder(folder) ? folder : std::string();
}
