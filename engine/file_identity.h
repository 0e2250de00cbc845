// A file's identity: size, last write time and the file system's id. A receipt replaced under the
// same name (rewritten, or deleted and made again) has another identity.
#pragma once

#include <windows.h>

#include <string>

struct FileIdentity {
  ULONGLONG nSize = 0;
  ULONGLONG nLastWrite = 0;  // FILETIME as one number
  DWORD dwVolume = 0;
  ULONGLONG nIndex = 0;

  bool operator==(const FileIdentity& other) const {
    return nSize == other.nSize && nLastWrite == other.nLastWrite && dwVolume == other.dwVolume &&
           nIndex == other.nIndex;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

bool ReadIdentity(HANDLE file, FileIdentity* identity);
// The same without asking for the volume's serial, which is taken as given: a file found again at
// the path it was sent from is on the volume it was sent from (or has another id). Asking costs
// Wine a round trip to its mount manager, several times all the rest (see the README).
bool ReadIdentityOnVolume(HANDLE file, DWORD volume, FileIdentity* identity);

// Whether the folder is there (an empty one is the current directory); when not, *pdwError
// (may be null) says why.
bool IsFolder(const std::wstring& folder, DWORD* pdwError = nullptr);

enum class IdentityRead {
  kRead,     // the file is there; identity filled
  kGone,     // positively gone: its folder can be listed and the file is not in it
  kUnknown,  // neither can be said now (a share away, access refused): keep what is known
};

// Opens the file (sharing everything, so no writer or reader is disturbed) and reads its identity
// on the given volume. *pdwError holds the system's error when the result is not kRead.
IdentityRead ReadIdentityOf(const std::wstring& path, const std::wstring& folder, DWORD volume,
                            FileIdentity* identity, DWORD* pdwError);
