// CLogFile: appending, unbuffered writes, so a crash of the server loses no log line; one
// previous generation keeps the file bounded.
#include "engine/log_file.h"

namespace {

// The file's size, or 0 when it does not exist or cannot be read.
ULONGLONG SizeOf(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
  return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

std::string PreviousLogGeneration(const char* path) { return std::string(path) + ".1"; }

bool CLogFile::Open(const char* path, ULONGLONG rolloverBytes) {
  m_hFile.Close();
  if (SizeOf(path) >= rolloverBytes && rolloverBytes > 0) {
    // A reader holding the file without delete sharing keeps it where it is: it grows a while more.
    MoveFileExA(path, PreviousLogGeneration(path).c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  // Readers may look at the log while the server writes it.
  m_hFile.Attach(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m_hFile.IsValid()) return false;
  LARGE_INTEGER end = {};
  if (!SetFilePointerEx(m_hFile.Get(), end, nullptr, FILE_END)) {
    const DWORD error = GetLastError();
    m_hFile.Close();
    SetLastError(error);
    return false;
  }
  return true;
}

void CLogFile::Write(const char* text, size_t length) {
  while (IsOpen() && length > 0) {
    const DWORD chunk = length > 0x10000 ? 0x10000 : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteFile(m_hFile.Get(), text, chunk, &written, nullptr) || written == 0) return;
    text += written;
    length -= written;
  }
}

void CLogFile::Flush() {
  if (IsOpen()) FlushFileBuffers(m_hFile.Get());
}
