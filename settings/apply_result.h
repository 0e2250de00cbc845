// ApplyResult: whether every write of one apply succeeded, and why the first failed one did not.
#pragma once

#include <windows.h>

#include <string>

class ApplyResult {
 public:
  // Notes one write, right after it: on failure GetLastError() is read first thing, and the
  // first failure of the apply is kept with the file it was meant for.
  void Note(bool written, const char* file);
  // Takes in the outcome of a later part of the same apply; an earlier failure stays the first.
  void Merge(const ApplyResult& later);

  bool Succeeded() const { return !m_bFailed; }
  // ERROR_SUCCESS when every write succeeded; else the first failure's system error
  // (ERROR_WRITE_FAULT when the system gave none).
  DWORD Error() const { return m_dwError; }
  // The file of the first failed write; empty when every write succeeded.
  const std::string& FailedFile() const { return m_strFile; }

 private:
  bool m_bFailed = false;
  DWORD m_dwError = ERROR_SUCCESS;
  std::string m_strFile;
};
