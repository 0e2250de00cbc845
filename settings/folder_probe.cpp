// The write probe: a file of this process's own name, made and deleted with its handle.
#include "settings/folder_probe.h"

#include <string>

DWORD ProbeFolderWrite(const std::string& folder) {
  // The process id keeps two servers probing one folder apart; the system deletes the file when
  // the handle closes, also when the process dies before.
  const std::string probe = folder + "~write-check-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  const HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
  }
  CloseHandle(file);
  return ERROR_SUCCESS;
}
