// File identities from the open file's information, and the one rule for "gone".
#include "engine/file_identity.h"

#include <winternl.h>

#include "classlib/scoped_handle.h"

namespace {

// The high half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined;
// high 1 and low 5 give 4294967301.
ULONGLONG Join(DWORD high, DWORD low) { return (static_cast<ULONGLONG>(high) << 32) | low; }

}  // namespace

bool IsFolder(const std::wstring& folder, DWORD* pdwError) {
  if (folder.empty()) return true;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  DWORD error = ERROR_SUCCESS;
  if (attributes == INVALID_FILE_ATTRIBUTES) error = GetLastError();
  else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) error = ERROR_DIRECTORY;
  // Written only on failure, so a caller that passes in an earlier error still has it when the
  // folder is there.
  if (pdwError && error != ERROR_SUCCESS) *pdwError = error;
  return error == ERROR_SUCCESS;
}

bool ReadIdentity(HANDLE file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  identity->nSize = Join(info.nFileSizeHigh, info.nFileSizeLow);
  identity->nLastWrite = Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  identity->dwVolume = info.dwVolumeSerialNumber;
  identity->nIndex = Join(info.nFileIndexHigh, info.nFileIndexLow);
  return true;
}

// Every query comes before the first field is set, so a failure leaves *identity as it was. The
// volume is copied in unchecked, and comparing the result with an identity from another volume
// means nothing.
bool ReadIdentityOnVolume(HANDLE file, DWORD volume, FileIdentity* identity) {
  LARGE_INTEGER size;
  FILETIME created, accessed, written;
  IO_STATUS_BLOCK status;
  FILE_INTERNAL_INFORMATION id;
  if (!GetFileSizeEx(file, &size) || !GetFileTime(file, &created, &accessed, &written)) return false;
  const NTSTATUS result = NtQueryInformationFile(file, &status, &id, sizeof(id), FileInternalInformation);
  if (!NT_SUCCESS(result)) {
    // The native call returns its status instead of setting the last error, which ReadIdentityOf
    // reads after a failure here.
    SetLastError(RtlNtStatusToDosError(result));
    return false;
  }
  identity->nSize = static_cast<ULONGLONG>(size.QuadPart);
  identity->nLastWrite = Join(written.dwHighDateTime, written.dwLowDateTime);
  identity->dwVolume = volume;
  identity->nIndex = static_cast<ULONGLONG>(id.IndexNumber.QuadPart);
  return true;
}

IdentityRead ReadIdentityOf(const std::wstring& path, const std::wstring& folder, DWORD volume,
                            FileIdentity* identity, DWORD* pdwError) {
  *pdwError = ERROR_SUCCESS;
  // Access 0 asks for no data, so the open succeeds even while a writer holds the file without
  // sharing.
  CHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file && ReadIdentityOnVolume(file.Get(), volume, identity)) return IdentityRead::kRead;
  *pdwError = GetLastError();
  // A path error or a share that is away says nothing about the file: only a folder that is
  // there without it does.
  if (*pdwError == ERROR_FILE_NOT_FOUND && IsFolder(folder)) return IdentityRead::kGone;
  // *pdwError still holds the file's own error, because IsFolder was called without a place for
  // the folder's.
  return IdentityRead::kUnknown;
}
