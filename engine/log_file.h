// CLogFile: the activity log's mirror file, written through to the disk at every log event.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "classlib/scoped_handle.h"

// A log file that has reached this size at a Start moves to its previous generation, so the file
// stays bounded while a busy shop still keeps months of lines (a receipt takes about 200 bytes).
constexpr ULONGLONG kLogRolloverBytes = 8ull * 1024 * 1024;

// The one previous generation of a log file: "<path>.1".
std::string PreviousLogGeneration(const char* path);

class CLogFile {
 public:
  CLogFile() = default;
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;
  CLogFile(CLogFile&&) = default;
  CLogFile& operator=(CLogFile&&) = default;

  // Opens the file for appending, creating it when it does not exist: earlier runs' lines stay.
  // A file of rolloverBytes or more is first moved to PreviousLogGeneration (replacing the one
  // there); when that move fails, the file is appended to as it is. False with GetLastError() set.
  bool Open(const char* path, ULONGLONG rolloverBytes = kLogRolloverBytes);
  bool IsOpen() const { return m_hFile.IsValid(); }
  // Writes the bytes as given: line ends stay "\r\n", nothing is translated or held back.
  void Write(const char* text, size_t length);
  // Asks the system to put what was written on the disk, so a power cut loses no line.
  void Flush();
  bool Close() { return m_hFile.Close(); }

 private:
  CHandle m_hFile;
};
