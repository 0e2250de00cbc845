// FileIfUnchanged: one handle opened for delete, denying writers; its identity read; renamed
// through it.
#include "engine/checked_filing.h"

#include <winternl.h>

#include <vector>

#include "classlib/scoped_handle.h"
#include "engine/filing.h"

namespace {

constexpr NTSTATUS kStatusNameCollision = static_cast<NTSTATUS>(0xC0000035L);

// The kernel's name of a path: "\??\C:\in\a.txt", "\??\UNC\server\share\a.txt".
std::wstring KernelPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 2];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  const std::wstring win32 = length > 0 && length < MAX_PATH * 2 ? std::wstring(full, length) : path;
  if (win32.compare(0, 4, L"\\\\?\\") == 0 || win32.compare(0, 4, L"\\\\.\\") == 0) return L"\\??\\" + win32.substr(4);
  if (win32.compare(0, 2, L"\\\\") == 0) return L"\\??\\UNC\\" + win32.substr(2);
  return L"\\??\\" + win32;
}

// Renames the open file to target, never replacing a file there.
DWORD RenameThrough(HANDLE file, const std::wstring& target) {
  const std::wstring kernelName = KernelPath(target);
  const size_t bytes = kernelName.size() * sizeof(wchar_t);
  std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFORMATION) + bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<ULONG>(bytes);
  memcpy(rename->FileName, kernelName.data(), bytes);
  IO_STATUS_BLOCK status;
  const NTSTATUS result = NtSetInformationFile(file, &status, rename, static_cast<ULONG>(buffer.size()),
                                               FileRenameInformation);
  if (NT_SUCCESS(result)) return ERROR_SUCCESS;
  return result == kStatusNameCollision ? static_cast<DWORD>(ERROR_ALREADY_EXISTS) : RtlNtStatusToDosError(result);
}

bool Known(const FileIdentity& identity) { return identity != FileIdentity(); }

}  // namespace

FiledAs FileIfUnchanged(const std::wstring& base, const std::wstring& name, const wchar_t* bin,
                        const FileIdentity& sent, ChangeMeans change, bool* pbLooked, DWORD* pdwError) {
  *pbLooked = false;
  *pdwError = ERROR_SUCCESS;
  const std::wstring path = base + name;
  CHandle file;
  const auto open = [&] {
    file.Attach(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? static_cast<DWORD>(ERROR_SUCCESS) : GetLastError();
  };
  // A program that looks at it for a moment (an antivirus scan) is waited for, as a move is.
  DWORD error = open();
  for (const DWORD start = GetTickCount(); error == ERROR_SHARING_VIOLATION && GetTickCount() - start < 2000;) {
    Sleep(50);
    error = open();
  }
  if (!file) {
    *pdwError = error;
    // A path error or a share that is away says nothing about the file: only a folder that is
    // there without it does.
    return error == ERROR_FILE_NOT_FOUND && IsFolder(base) ? FiledAs::kGone : FiledAs::kNotFiled;
  }
  FileIdentity now;
  if (!ReadIdentityOnVolume(file.Get(), sent.dwVolume, &now)) {
    *pdwError = GetLastError();
    return FiledAs::kNotFiled;
  }
  *pbLooked = true;
  const bool changed = Known(sent) && now != sent;
  if (changed && change == ChangeMeans::kNewReceipt) return FiledAs::kChanged;
  const wchar_t* into = changed ? L"error\\" : bin;
  CreateDirectoryW((base + into).c_str(), nullptr);
  const auto move = [&file](const std::wstring& target) { return RenameThrough(file.Get(), target); };
  if (!MoveUnderFreeName(move, base, into, name, pdwError)) return FiledAs::kNotFiled;
  return changed ? FiledAs::kChanged : FiledAs::kInBin;
}
