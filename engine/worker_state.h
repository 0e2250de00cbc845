// What one scan worker keeps between its passes, and hands to the next worker of its port when
// it stops: the sender it was still waiting for, and the files it sent but could not file.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "engine/file_identity.h"
#include "engine/scoped_handle.h"

class CReceiptJournal;
class CSendClaims;

// One file as the pass sends and files it.
struct SentFile {
  int nPort = 0;
  std::string strFile;    // the path the sender is given: the long name, or the short one when
                          // only that fits the code page
  std::wstring wstrBase;  // base folder, ending in a separator or empty (current directory)
  std::wstring wstrName;  // the long name within the base folder
  std::string strKey;     // claim key, held until the file is filed or given up
  FileIdentity identity;  // when it was found ready; a file that differs is another receipt
  unsigned nJournalSeq = 0;  // its send in the receipt journal; 0 when not journaled

  std::wstring FullPath() const { return wstrBase + wstrName; }
};

// A sender still running when its worker stopped; its file is claimed until it is filed.
struct PendingSend {
  SentFile file;
  CHandle hProcess;
};

// A file sent but not filed: not sent again while it stays the same file.
struct UnfiledFile {
  SentFile file;
  const wchar_t* pszSubfolder = L"error\\";
  // Its send was cut off (the server ended during the print): said once, then filed in error\.
  bool bInterrupted = false;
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
  // Paths reported in this run (too long, a name the sender cannot be given): each said once.
  std::set<std::string> reported;
  // Scan paths whose folder could not be reached at the last pass: said when it goes and comes.
  std::set<std::string> unreachable;
  // Where sends are recorded; borrowed, null when none is kept.
  CReceiptJournal* pJournal = nullptr;
  // Files the last pass left because their writer still held them open.
  size_t nHeldOpen = 0;
  // Files the last pass started the sender for.
  size_t nTaken = 0;

 private:
  HANDLE m_hStop;
  CSendClaims* m_pClaims;
};
