// Settings file paths formed from an executable's path, aware of double-byte characters.
#include "settings/settings_paths.h"

namespace {

constexpr char kSenderIniName[] = "vintrawin.ini";

// Positions of the last '.', '\' and '/' that are whole characters, not trail bytes.
struct PathMarks {
  size_t lastDot = std::string::npos;
  size_t lastBackslash = std::string::npos;
  size_t lastSlash = std::string::npos;
};

PathMarks FindMarks(const std::string& path, UINT codePage) {
  PathMarks marks;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsDBCSLeadByteEx(codePage, c) && i + 1 < path.size()) {
      ++i;  // the trail byte is part of this character
    } else if (c == '.') {
      marks.lastDot = i;
    } else if (c == '\\') {
      marks.lastBackslash = i;
    } else if (c == '/') {
      marks.lastSlash = i;
    }
  }
  return marks;
}

}  // namespace

std::string RunningExecutablePath() {
  // The room of the settings file path; GetModuleFileNameA does not terminate a cut path on
  // older systems, hence one character less and a zeroed buffer.
  char exe[500] = {};
  if (GetModuleFileNameA(nullptr, exe, sizeof(exe) - 1) == 0) return std::string();
  return exe;
}

std::string IniPathForExecutable(const char* exePath, UINT codePage) {
  std::string path(exePath ? exePath : "");
  const PathMarks marks = FindMarks(path, codePage);
  // Only the backslash separates: the dot of a folder name like "Tools.2" is no extension.
  if (marks.lastDot != std::string::npos &&
      (marks.lastBackslash == std::string::npos || marks.lastDot > marks.lastBackslash)) {
    path.resize(marks.lastDot);
  }
  return path + ".ini";
}

std::string FolderOfPath(const char* path, UINT codePage) {
  const std::string text(path ? path : "");
  const PathMarks marks = FindMarks(text, codePage);
  size_t folderEnd = 0;
  if (marks.lastBackslash != std::string::npos) folderEnd = marks.lastBackslash + 1;
  if (marks.lastSlash != std::string::npos && marks.lastSlash + 1 > folderEnd) folderEnd = marks.lastSlash + 1;
  if (folderEnd == 0 && text.size() >= 2 && text[1] == ':') folderEnd = 2;
  return text.substr(0, folderEnd);
}

std::string SenderIniPathForExecutable(const char* exePath, UINT codePage) {
  return FolderOfPath(exePath, codePage) + kSenderIniName;
}

std::string SenderIniPath() { return SenderIniPathForExecutable(RunningExecutablePath().c_str()); }
