// Receipt keys.
#include "engine/receipt.h"

#include <cstdio>

#include "engine/file_names.h"

std::string ReceiptKey(const FileIdentity& identity, const std::wstring& fullPath) {
  if (identity.nIndex != 0) {
    char key[48];
    // Volume 1A2B3C4D and index 5F give "id:1A2B3C4D:000000000000005F", 28 characters, so the
    // buffer has room to spare.
    std::snprintf(key, sizeof(key), "id:%08lX:%016llX", static_cast<unsigned long>(identity.dwVolume),
                  static_cast<unsigned long long>(identity.nIndex));
    return key;
  }
  wchar_t full[MAX_PATH * 2];
  const DWORD length = GetFullPathNameW(fullPath.c_str(), MAX_PATH * 2, full, nullptr);
  // A length of 0 is a failure, one past the buffer the room needed: both fall back to the path as
  // given.
  std::wstring path = length > 0 && length < MAX_PATH * 2 ? std::wstring(full, length) : fullPath;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (!path.empty()) CharUpperBuffW(&path[0], static_cast<DWORD>(path.size()));
  return "path:" + Utf8FromWide(path);
}
