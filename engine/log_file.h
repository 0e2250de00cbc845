// CLogFile: the activity log's mirror file, written through to the disk at every log event.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "classlib/scoped_handle.h"
#include "engine/file_write.h"

// A log file that reaches this size moves to its previous generation, at a Start or in the middle
// of a run, so the file stays bounded while a busy shop still keeps months of lines.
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
  const std::string& Path() const { return m_strPath; }
  // Before an event of `incoming` bytes: a file that would pass the size limit moves to its
  // previous generation first and a new one is begun, so no event is split between the two.
  void MakeRoom(size_t incoming);
  // Writes the bytes as given: line ends stay "\r\n", nothing is translated or held back.
  void Write(const char* text, size_t length);
  // Asks the system to put what was written on the disk, so a power cut loses no line.
  void Flush();
  bool Close() { return m_hFile.Close(); }

  // The system's reason for the first write that failed since the last call (ERROR_SUCCESS when
  // none did), and whether a write worked again after failing.
  DWORD TakeFailure();
  bool TakeWritesAgain();

  void SetWriteFunction(FileWriteFn write) { m_pfnWrite = write; }

 private:
  bool OpenHere();
  void Note(bool ok);

  CHandle m_hFile;
  std::string m_strPath;
  ULONGLONG m_nRollover = kLogRolloverBytes;
  ULONGLONG m_nBytes = 0;
  bool m_bFailing = false;
  DWORD m_dwNewFailure = ERROR_SUCCESS;
  bool m_bWritesAgain = false;
  FileWriteFn m_pfnWrite = &WriteFile;
};
