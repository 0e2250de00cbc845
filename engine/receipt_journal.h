// CReceiptJournal: the file the receipt ledger keeps its sends in, so that a receipt is printed at
// most once even when the server dies during a print. One process writes it at a time.
#pragma once

#include <windows.h>

#include <string>

#include "classlib/scoped_handle.h"
#include "engine/file_write.h"

enum class JournalOpening {
  kOpen,           // open for this process, its text read
  kHeldByAnother,  // another program writes it: most likely another server of this folder
  kCannotOpen,     // it cannot be opened for writing; the error says why
};

class CReceiptJournal {
 public:
  explicit CReceiptJournal(std::string path) : m_strPath(std::move(path)) {}
  CReceiptJournal(const CReceiptJournal&) = delete;
  CReceiptJournal& operator=(const CReceiptJournal&) = delete;

  const std::string& Path() const { return m_strPath; }
  bool IsOpen() const { return m_hFile.IsValid(); }
  size_t Bytes() const { return m_nBytes; }
  // When it was last written (a FILETIME as one number), 0 when that cannot be read.
  ULONGLONG LastWrite() const;

  // Opens the file for this process alone to write (others may read it), creating it when it
  // is not there, and reads it whole into *text. *pbReadFailed: it could not be read to its end
  // (*text holds what could), *pdwError why.
  JournalOpening Open(std::string* text, bool* pbReadFailed, DWORD* pdwError);
  // A copy of the file as it is now, beside it, for whoever looks into a damaged journal.
  bool KeepCopy(std::string* copyPath, DWORD* pdwError) const;
  // Appends one record; durable: on the disk before it returns. A journal whose file was lost
  // (it could not be opened again after it was written anew) is opened again first.
  bool Append(const std::string& record, bool durable, DWORD* pdwError);
  // Writes the journal anew with text, aside and put in place in one step, so that a crash
  // meanwhile loses nothing; an empty text empties it where it is.
  bool Rewrite(const std::string& text, DWORD* pdwError);

  void SetWriteFunction(FileWriteFn write) { m_pfnWrite = write; }

 private:
  bool OpenForWriting(DWORD* pdwError);

  std::string m_strPath;
  CHandle m_hFile;
  size_t m_nBytes = 0;
  FileWriteFn m_pfnWrite = &WriteFile;
};
