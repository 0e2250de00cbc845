// CReceiptJournal: what is being sent, written through to the disk before the sender starts, so
// that a receipt is printed at most once even when the server dies during a print.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "engine/file_identity.h"
#include "engine/scoped_handle.h"

// One send that is not closed yet: the file, its identity when it was handed to the sender, and,
// once the sender has ended, its exit code.
struct JournalEntry {
  unsigned nSeq = 0;
  int nPort = 0;
  std::string strSent;   // the path the sender was given (ANSI)
  std::wstring wstrBase;  // the file's folder, ending in a separator or empty
  std::wstring wstrName;  // its long name in that folder
  FileIdentity identity;
  bool bEnded = false;
  DWORD dwCode = 0;
  DWORD dwSysError = 0;
};

// An append-only text file, one record a line, fields separated by tabs (paths in UTF-8):
//   S <seq> <port> <size> <last write> <volume> <index> <sent path> <folder> <name>   before the sender starts
//   E <seq> <exit code> <system error>                                              after it ended
//   C <seq> <where>                                                                 closed: filed, gone, changed
// It is emptied whenever nothing is open. Only the S record is written through to the disk: it
// alone keeps a receipt from printing twice. An E or C (or an emptying) that a power cut loses only
// makes the next start say "interrupted" about a file that is filed already or goes to error\.
// Every call may come from any worker; a worker ended forcibly while it writes leaves the lock
// abandoned, not held.
class CReceiptJournal {
 public:
  // Reads what an earlier run left open; nothing is written until Open.
  explicit CReceiptJournal(std::string path);
  CReceiptJournal(const CReceiptJournal&) = delete;
  CReceiptJournal& operator=(const CReceiptJournal&) = delete;

  const std::string& Path() const { return m_strPath; }
  // Opens the file for writing unless it is open; false with the system's reason.
  bool Open(DWORD* pdwError);
  // The first write that failed since the last call, ERROR_SUCCESS when none did.
  DWORD TakeWriteError();

  // Records a send before the sender starts and puts it on the disk; returns its sequence number,
  // 0 when it could not be written (the send goes on: a lost record costs only the protection).
  unsigned Sent(int nPort, const std::string& sentPath, const std::wstring& base, const std::wstring& name,
                const FileIdentity& identity);
  void Ended(unsigned nSeq, DWORD code, DWORD sysError);
  // Closes a send ("done", "error", "gone", "changed", "unsent"); compacts when nothing is open.
  void Closed(unsigned nSeq, const char* where);

  // The sends still open, in the order they were made.
  std::vector<JournalEntry> OpenEntries() const;

 private:
  class CLock;
  // Written at once, which a dying process cannot undo; through to the disk when durable.
  void Append(const std::string& record, bool durable);
  void Compact();

  std::string m_strPath;
  CHandle m_hMutex;
  CHandle m_hFile;
  std::map<unsigned, JournalEntry> m_open;
  unsigned m_nNextSeq = 1;
  size_t m_nBytes = 0;
  DWORD m_dwWriteError = ERROR_SUCCESS;
};
