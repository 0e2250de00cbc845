// FileAway: move without replacing; a taken name gets the lowest free number, found in few probes.
#include "engine/filing.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsNameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

// The lowest free number, assuming copies are numbered from 2 up without gaps: doubling, then
// halving, so a folder holding thousands of copies of one name costs a few dozen probes.
// 0 when numbers run out or no numbered name fits.
unsigned FirstFreeNumber(const char* base, const char* subfolder, const char* name) {
  auto taken = [&](unsigned n) {
    char target[MAX_PATH];
    return FormatFilingTarget(target, base, subfolder, name, n) &&
           GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES;
  };
  unsigned low = 1;  // the plain name
  unsigned high = 2;
  while (taken(high)) {
    if (high > 0x40000000u) return 0;
    low = high;
    high *= 2;
  }
  while (high - low > 1) {
    const unsigned middle = low + (high - low) / 2;
    if (taken(middle)) low = middle;
    else high = middle;
  }
  return high;
}

}  // namespace

bool FormatFilingTarget(char (&target)[MAX_PATH], const char* base, const char* subfolder, const char* name,
                        unsigned n) {
  int written;
  if (n < 2) {
    written = std::snprintf(target, MAX_PATH, "%s%s%s", base, subfolder, name);
  } else {
    // A leading dot (".receipt") starts the name, not an extension.
    const char* dot = std::strrchr(name, '.');
    if (dot == name) dot = nullptr;
    const int stem = dot ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name));
    written = std::snprintf(target, MAX_PATH, "%s%s%.*s (%u)%s", base, subfolder, stem, name, n, dot ? dot : "");
  }
  return written >= 0 && written < MAX_PATH;
}

bool FileAway(const char* fullPath, const char* base, const char* subfolder, const char* name, DWORD* pdwError) {
  char target[MAX_PATH];
  if (!FormatFilingTarget(target, base, subfolder, name, 1)) {
    *pdwError = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  if (MoveFileA(fullPath, target)) return true;
  DWORD error = GetLastError();
  // Another program may take the free name between the probe and the move: look again.
  for (int attempt = 0; attempt < 8 && IsNameTaken(error); ++attempt) {
    const unsigned n = FirstFreeNumber(base, subfolder, name);
    if (n == 0 || !FormatFilingTarget(target, base, subfolder, name, n)) {
      error = ERROR_FILENAME_EXCED_RANGE;
      break;
    }
    if (MoveFileA(fullPath, target)) return true;
    error = GetLastError();
  }
  *pdwError = error;
  return false;
}
