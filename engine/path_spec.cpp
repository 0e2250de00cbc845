// Path spec splitting, double-byte aware.
#include "engine/path_spec.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// snprintf returns the length the whole text needs, so MAX_PATH or more means it was cut: 259
// bytes fit beside the terminating null, 260 do not.
bool Fitted(int written) { return written >= 0 && written < MAX_PATH; }

}  // namespace

// Steps by character, since the trail byte of a double-byte character can have the value of "\".
// Null when there is no separator.
const char* FindLastSeparator(const char* text) {
  const char* last = nullptr;
  for (const char* p = text; *p; p = CharNextA(p)) {
    if (IsSeparator(*p)) last = p;
  }
  return last;
}

bool IsPatternSpec(const char* spec) {
  for (const char* p = spec; *p; p = CharNextA(p)) {
    if (*p == '*' || *p == '?') return true;
  }
  return false;
}

// "C:\In\*.txt" gives base "C:\In\" and the spec itself as search; the folder "C:\In" gives
// "C:\In\" and "C:\In\*.*". On false the buffers may hold cut text.
bool SplitPathSpec(const char* spec, char (&base)[MAX_PATH], char (&search)[MAX_PATH]) {
  if (IsPatternSpec(spec)) {
    const char* separator = FindLastSeparator(spec);
    // Stays 0 for a bare "*.txt", whose base is empty; "C:*.txt" has no separator and keeps "C:".
    size_t folder = 0;
    if (separator) folder = static_cast<size_t>(separator - spec + 1);
    else if (spec[0] && !IsDBCSLeadByte(static_cast<BYTE>(spec[0])) && spec[1] == ':') folder = 2;
    return Fitted(std::snprintf(base, MAX_PATH, "%.*s", static_cast<int>(folder), spec)) &&
           Fitted(std::snprintf(search, MAX_PATH, "%s", spec));
  }
  // A folder: append "\" unless its last character already is a separator.
  const char* last = nullptr;
  for (const char* p = spec; *p; p = CharNextA(p)) last = p;
  const char* tail = last && IsSeparator(*last) ? "" : "\\";
  // The search is built from base, so only after base has fitted.
  return Fitted(std::snprintf(base, MAX_PATH, "%s%s", spec, tail)) &&
         Fitted(std::snprintf(search, MAX_PATH, "%s*.*", base));
}
