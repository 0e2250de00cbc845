// Moves without replacing; a taken name gets the lowest free number, found in few probes.
#include "engine/filing.h"

namespace {

// A program that looks at the file for a moment (another job's check that nobody writes it, an
// antivirus scan) keeps it from being moved: tried again for this long before it is a failure.
constexpr DWORD kSharingRetryMs = 2000;
constexpr DWORD kSharingRetryStepMs = 50;

bool IsNameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

// Numbers beyond this are not probed: a folder cannot hold that many copies.
constexpr unsigned kLastNumber = 0x40000000u;

bool IsFiledUnder(const std::wstring& base, const std::wstring& subfolder, const std::wstring& name, unsigned n) {
  std::wstring target;
  return FormatFilingTarget(&target, base, subfolder, name, n) &&
         GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The lowest free number when the plain name is taken; 0 when numbers run out or no numbered name
// fits.
unsigned FirstFreeNumber(const std::wstring& base, const std::wstring& subfolder, const std::wstring& name) {
  const unsigned last = LastFiledNumber(base, subfolder, name);
  return last >= kLastNumber ? 0 : (last < 1 ? 1 : last) + 1;
}

}  // namespace

unsigned LastFiledNumber(const std::wstring& base, const std::wstring& subfolder, const std::wstring& name) {
  auto taken = [&](unsigned n) { return IsFiledUnder(base, subfolder, name, n); };
  if (!taken(2)) return taken(1) ? 1 : 0;
  // Doubling, then halving: a few dozen probes among thousands of copies.
  unsigned low = 2;
  unsigned high = 4;
  while (taken(high)) {
    if (high >= kLastNumber) return kLastNumber;
    low = high;
    high *= 2;
  }
  while (high - low > 1) {
    const unsigned middle = low + (high - low) / 2;
    if (taken(middle)) low = middle;
    else high = middle;
  }
  return low;
}

bool FormatFilingTarget(std::wstring* target, const std::wstring& base, const std::wstring& subfolder,
                        const std::wstring& name, unsigned n) {
  if (n < 2) {
    *target = base + subfolder + name;
  } else {
    // A leading dot (".receipt") starts the name, not an extension.
    size_t dot = name.rfind(L'.');
    if (dot == 0) dot = std::wstring::npos;
    const std::wstring stem = dot == std::wstring::npos ? name : name.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    *target = base + subfolder + stem + L" (" + std::to_wstring(n) + L")" + extension;
  }
  return target->size() < MAX_PATH;
}

bool MoveUnderFreeName(const MoveFn& move, const std::wstring& base, const std::wstring& subfolder,
                       const std::wstring& name, DWORD* pdwError) {
  std::wstring target;
  if (!FormatFilingTarget(&target, base, subfolder, name, 1)) {
    *pdwError = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  DWORD error = move(target);
  for (const DWORD start = GetTickCount(); error == ERROR_SHARING_VIOLATION && GetTickCount() - start < kSharingRetryMs;) {
    Sleep(kSharingRetryStepMs);
    error = move(target);
  }
  // Another program may take the free name between the probe and the move: look again.
  for (int attempt = 0; attempt < 8 && IsNameTaken(error); ++attempt) {
    const unsigned n = FirstFreeNumber(base, subfolder, name);
    if (n == 0 || !FormatFilingTarget(&target, base, subfolder, name, n)) {
      error = ERROR_FILENAME_EXCED_RANGE;
      break;
    }
    error = move(target);
  }
  *pdwError = error;
  return error == ERROR_SUCCESS;
}

bool FileAway(const std::wstring& fullPath, const std::wstring& base, const std::wstring& subfolder,
              const std::wstring& name, DWORD* pdwError) {
  const auto move = [&fullPath](const std::wstring& target) {
    return MoveFileW(fullPath.c_str(), target.c_str()) ? static_cast<DWORD>(ERROR_SUCCESS) : GetLastError();
  };
  return MoveUnderFreeName(move, base, subfolder, name, pdwError);
}
