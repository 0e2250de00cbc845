// FileOfLogLine and WhereFileLiesNow: a log line's quoted path, and the filing rules read backwards.
#include "engine/logged_file.h"

#include <windows.h>

#include <cstring>

#include "engine/file_names.h"
#include "engine/filing.h"

namespace {

// An outcome takes at most two lines after its "Sending file" line ("Error getting exit code!"
// and its "Error message"): a line with more of its port's lines between is about something else.
constexpr size_t kOutcomeLinesAtMost = 2;

struct LogLine {
  int nPort = 0;  // 0: a line without the stamp
  std::string text;
};

// "[hh:mm:ss] (COM<n>): text", its line end dropped.
LogLine Parse(const std::string& line) {
  LogLine parsed;
  parsed.text = line.substr(0, line.find_first_of("\r\n"));
  const std::string& text = parsed.text;
  const size_t prefix = text.find("] (COM");
  if (text.empty() || text[0] != '[' || prefix != 9) return parsed;
  size_t at = prefix + 6;
  int port = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && port < 1000) port = port * 10 + (text[at++] - '0');
  if (port == 0 || text.compare(at, 3, "): ") != 0) return parsed;
  parsed.nPort = port;
  parsed.text = text.substr(at + 3);
  return parsed;
}

bool HasQuotes(const std::string& text) { return text.find('"') != std::string::npos; }

// The path between the first pair of quotes; empty when there is none or it is a pattern.
std::string QuotedPath(const std::string& text) {
  const size_t open = text.find('"');
  const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  if (close == std::string::npos) return std::string();
  const std::string path = text.substr(open + 1, close - open - 1);
  return path.find_first_of("*?") == std::string::npos ? path : std::string();
}

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// A drive path "C:\..." or a share "\\server\...", with nothing a file name cannot hold.
bool IsFullPath(const std::string& path) {
  if (path.empty() || path.size() >= MAX_PATH) return false;
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 32 || c == '"' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|')
      return false;
  }
  const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && path[2] == '\\';
  // A share, but not a device ("\\.\COM1").
  const bool share = path.size() > 2 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\' && path[2] != '.';
  return drive || share;
}

struct Found {
  FilePlace place = FilePlace::kGone;
  std::wstring path;
  ULONGLONG nWritten = 0;
};

// Takes the file at path when it is there and was written after what was found so far.
void Consider(FilePlace place, const std::wstring& path, Found* found) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return;
  const ULONGLONG written =
      (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  if (found->place != FilePlace::kGone && written <= found->nWritten) return;
  found->place = place;
  found->path = path;
  found->nWritten = written;
}

}  // namespace

std::string FileOfLogLine(const std::vector<std::string>& lines) {
  if (lines.empty()) return std::string();
  const LogLine asked = Parse(lines.back());
  if (HasQuotes(asked.text)) return QuotedPath(asked.text);
  if (asked.nPort == 0 || asked.text == "Scanning started") return std::string();
  size_t between = 0;
  for (size_t i = lines.size() - 1; i-- > 0;) {
    const LogLine line = Parse(lines[i]);
    if (line.nPort != asked.nPort) continue;
    if (HasQuotes(line.text)) {
      const bool sending = StartsWith(line.text, "Sending file: ") || StartsWith(line.text, "Still sending file: ");
      return sending ? QuotedPath(line.text) : std::string();
    }
    if (line.text == "Scanning started" || ++between >= kOutcomeLinesAtMost) break;
  }
  return std::string();
}

FilePlace WhereFileLiesNow(const std::string& loggedPath, std::string* now) {
  now->clear();
  if (!IsFullPath(loggedPath)) return FilePlace::kGone;
  const std::wstring path = WideFromAnsi(loggedPath);
  const size_t separator = path.find_last_of(L"\\/");
  const std::wstring base = path.substr(0, separator + 1);
  const std::wstring name = path.substr(separator + 1);
  if (name.empty()) return FilePlace::kGone;
  Found found;
  Consider(FilePlace::kWhereLogged, path, &found);
  const struct {
    FilePlace place;
    const wchar_t* bin;
  } bins[] = {{FilePlace::kError, L"error\\"}, {FilePlace::kDone, L"done\\"}};
  for (const auto& bin : bins) {
    std::wstring target;
    const unsigned n = LastFiledNumber(base, bin.bin, name);
    if (n > 0 && FormatFilingTarget(&target, base, bin.bin, name, n)) Consider(bin.place, target, &found);
  }
  if (found.place != FilePlace::kGone) *now = AnsiForLog(found.path);
  return found.place;
}
