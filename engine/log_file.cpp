// CLogFile: appending, unbuffered writes, so a crash of the server loses no log line; one
// previous generation keeps the file bounded.
#include "engine/log_file.h"

#include <utility>

namespace {

// The file's size, or 0 when it does not exist or cannot be read.
ULONGLONG SizeOf(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
  return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

std::string PreviousLogGeneration(const char* path) { return std::string(path) + ".1"; }

bool CLogFile::OpenHere() {
  // Readers may look at the log while the server writes it.
  m_hFile.Attach(CreateFileA(m_strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m_hFile.IsValid()) return false;
  LARGE_INTEGER end = {};
  LARGE_INTEGER at = {};
  if (!SetFilePointerEx(m_hFile.Get(), end, &at, FILE_END)) {
    const DWORD error = GetLastError();
    m_hFile.Close();
    SetLastError(error);
    return false;
  }
  m_nBytes = static_cast<ULONGLONG>(at.QuadPart);
  return true;
}

bool CLogFile::Open(const char* path, ULONGLONG rolloverBytes) {
  m_hFile.Close();
  m_strPath = path;
  m_nRollover = rolloverBytes;
  if (SizeOf(path) >= rolloverBytes && rolloverBytes > 0) {
    // A reader holding the file without delete sharing keeps it where it is: it grows a while more.
    MoveFileExA(path, PreviousLogGeneration(path).c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  return OpenHere();
}

void CLogFile::MakeRoom(size_t incoming) {
  if (!IsOpen() || m_nRollover == 0 || m_nBytes == 0 || m_nBytes + incoming <= m_nRollover) return;
  m_hFile.Close();
  MoveFileExA(m_strPath.c_str(), PreviousLogGeneration(m_strPath.c_str()).c_str(), MOVEFILE_REPLACE_EXISTING);
  // Moved or not (a reader without delete sharing), the log goes on in the file at its path.
  Note(OpenHere());
}

void CLogFile::Note(bool ok) {
  if (ok) {
    if (m_bFailing) m_bWritesAgain = true;
    m_bFailing = false;
    return;
  }
  if (!m_bFailing && m_dwNewFailure == ERROR_SUCCESS) m_dwNewFailure = GetLastError();
  m_bFailing = true;
}

void CLogFile::Write(const char* text, size_t length) {
  if (!IsOpen()) {
    // Lost at a roll-over: tried again with every event.
    if (m_strPath.empty() || !OpenHere()) {
      Note(false);
      return;
    }
  }
  while (length > 0) {
    const DWORD chunk = length > 0x10000 ? 0x10000 : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!m_pfnWrite(m_hFile.Get(), text, chunk, &written, nullptr) || written == 0) {
      Note(false);
      return;
    }
    m_nBytes += written;
    text += written;
    length -= written;
  }
  Note(true);
}

void CLogFile::Flush() {
  if (IsOpen()) FlushFileBuffers(m_hFile.Get());
}

DWORD CLogFile::TakeFailure() { return std::exchange(m_dwNewFailure, static_cast<DWORD>(ERROR_SUCCESS)); }

bool CLogFile::TakeWritesAgain() { return std::exchange(m_bWritesAgain, false); }
