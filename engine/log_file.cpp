// CLogFile: unbuffered writes, so a crash of the server loses no log line.
#include "engine/log_file.h"

bool CLogFile::Open(const char* path) {
  // Readers may look at the log while the server writes it.
  m_hFile.Attach(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  return m_hFile.IsValid();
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
