// What one scan worker keeps between its passes, and hands to the next worker of its port when
// it stops: the sender it was still waiting for, and the files it sent but could not file.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scoped_handle.h"

class CSendClaims;

// One file as the pass files it: where it is, its folder, its name, and its claim.
struct SentFile {
  int nPort = 0;
  std::string strFile;  // full path
  std::string strBase;  // base folder, ending in a separator or empty (current directory)
  std::string strName;  // name within the base folder
  std::string strKey;   // claim key, held until the file is filed or given up
};

// A sender still running when its worker stopped; its file is claimed until it is filed.
struct PendingSend {
  SentFile file;
  CHandle hProcess;
};

// A file sent but not filed: not sent again while its size and last write time stay the same.
struct UnfiledFile {
  SentFile file;
  const char* pszSubfolder = "error\\";
  ULONGLONG nSize = 0;
  FILETIME ftLastWrite = {};
};

class CWorkerState {
 public:
  // hStop and claims are borrowed; both outlive the worker.
  CWorkerState(HANDLE hStop, CSendClaims& claims) : m_hStop(hStop), m_pClaims(&claims) {}

  HANDLE StopEvent() const { return m_hStop; }
  bool StopRequested() const { return m_hStop && WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0; }
  CSendClaims& Claims() const { return *m_pClaims; }

  std::vector<PendingSend> pending;
  std::vector<UnfiledFile> unfiled;
  // Paths reported as too long in this run: each is reported once.
  std::set<std::string> reportedTooLong;
  // Files the last pass left because their writer still held them open.
  size_t nHeldOpen = 0;

 private:
  HANDLE m_hStop;
  CSendClaims* m_pClaims;
};
