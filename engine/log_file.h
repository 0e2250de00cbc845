// CLogFile: the activity log's mirror file, written through to the disk at every log event.
#pragma once

#include <windows.h>

#include <cstddef>

#include "engine/scoped_handle.h"

class CLogFile {
 public:
  CLogFile() = default;
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;
  CLogFile(CLogFile&&) = default;
  CLogFile& operator=(CLogFile&&) = default;

  // Creates the file, or empties it when it exists; false with GetLastError() set.
  bool Open(const char* path);
  bool IsOpen() const { return m_hFile.IsValid(); }
  // Writes the bytes as given: line ends stay "\r\n", nothing is translated or held back.
  void Write(const char* text, size_t length);
  // Asks the system to put what was written on the disk, so a power cut loses no line.
  void Flush();
  bool Close() { return m_hFile.Close(); }

 private:
  CHandle m_hFile;
};
