// Scan path splitting, double-byte aware.
#include "engine/scan_path.h"

#include <cstdio>
#include <cstring>

namespace {

// Cuts a paths text into pieces and turns each into a base folder and a search pattern. Separators
// are sought by stepping with CharNextA, because the trail byte of a double-byte character can
// equal '\'. ScanPathFolder runs SplitScanPath and keeps only the base, so both agree on the
// folder.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// snprintf returns the length it wanted, so MAX_PATH or more means the text was cut.
bool Fitted(int written) { return written >= 0 && written < MAX_PATH; }

}  // namespace

std::vector<std::string> SplitPaths(const char* paths) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char* p = paths;; ++p) {
    // Single bytes suffice here: double-byte trail bytes start at 0x40, above ';' (0x3B). The
    // closing zero ends a piece too, so the last one is kept.
    if (*p == ';' || *p == '\0') {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece += *p;
    }
  }
  return pieces;
}

const char* FindLastSeparator(const char* text) {
  const char* last = nullptr;
  for (const char* p = text; *p; p = CharNextA(p)) {
    if (IsSeparator(*p)) last = p;
  }
  return last;
}

bool IsWildcardPath(const char* scanPath) {
  for (const char* p = scanPath; *p; p = CharNextA(p)) {
    if (*p == '*' || *p == '?') return true;
  }
  return false;
}

bool SplitScanPath(const char* scanPath, char (&base)[MAX_PATH], char (&search)[MAX_PATH]) {
  if (IsWildcardPath(scanPath)) {
    const char* separator = FindLastSeparator(scanPath);
    // C:\in\*.txt gives 6 (base C:\in\), C:*.txt gives 2, *.txt gives 0.
    size_t folder = 0;
    if (separator) folder = static_cast<size_t>(separator - scanPath + 1);
    else if (scanPath[0] && !IsDBCSLeadByte(static_cast<BYTE>(scanPath[0])) && scanPath[1] == ':') folder = 2;
    return Fitted(std::snprintf(base, MAX_PATH, "%.*s", static_cast<int>(folder), scanPath)) &&
           Fitted(std::snprintf(search, MAX_PATH, "%s", scanPath));
  }
  // A folder: append "\" unless its last character already is a separator.
  const char* last = nullptr;
  for (const char* p = scanPath; *p; p = CharNextA(p)) last = p;
  const char* tail = last && IsSeparator(*last) ? "" : "\\";
  // The order matters: search is built from the finished base.
  return Fitted(std::snprintf(base, MAX_PATH, "%s%s", scanPath, tail)) &&
         Fitted(std::snprintf(search, MAX_PATH, "%s*.*", base));
}

bool ScanPathFolder(const std::string& scanPath, std::string* folder) {
  char base[MAX_PATH];
  char search[MAX_PATH];
  if (!SplitScanPath(scanPath.c_str(), base, search)) return false;
  *folder = base;
  return true;
}

std::string ResolveScanPath(const std::string& scanPath, const std::string& folder) {
  const bool rooted = !scanPath.empty() && IsSeparator(scanPath[0]);
  const bool drive = scanPath.size() >= 2 && !IsDBCSLeadByte(static_cast<BYTE>(scanPath[0])) && scanPath[1] == ':';
  // Joined without adding a separator, so folder must end in one.
  return rooted || drive || folder.empty() ? scanPath : folder + scanPath;
}
