// CReceiptJournal: a file held for writing by this process alone, appended to, written anew.
#include "engine/receipt_journal.h"

#include <cstdio>

namespace {

bool IsHeldByAnother(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// A write that succeeds but takes fewer bytes than the text has counts as failed.
bool WriteAll(FileWriteFn write, HANDLE file, const std::string& text) {
  DWORD written = 0;
  return write(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

}  // namespace

// On failure the handle stays empty, so IsOpen() is false and the next Append or Rewrite tries to
// open again.
bool CReceiptJournal::OpenForWriting(DWORD* pdwError) {
  // Others may read it, none may write it: a second server is refused here.
  m_hFile.Attach(CreateFileA(m_strPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m_hFile) {
    *pdwError = GetLastError();
    return false;
  }
  LARGE_INTEGER size = {};
  GetFileSizeEx(m_hFile.Get(), &size);
  m_nBytes = static_cast<size_t>(size.QuadPart);
  // Writes go where the file pointer stands, so it must be at the end before the first Append, or
  // old records would be overwritten.
  SetFilePointer(m_hFile.Get(), 0, nullptr, FILE_END);
  return true;
}

JournalOpening CReceiptJournal::Open(std::string* text, bool* pbReadFailed, DWORD* pdwError) {
  text->clear();
  *pbReadFailed = false;
  *pdwError = ERROR_SUCCESS;
  if (!IsOpen() && !OpenForWriting(pdwError)) {
    return IsHeldByAnother(*pdwError) ? JournalOpening::kHeldByAnother : JournalOpening::kCannotOpen;
  }
  SetFilePointer(m_hFile.Get(), 0, nullptr, FILE_BEGIN);
  char chunk[8192];
  for (;;) {
    DWORD got = 0;
    // What was read before the error stays in *text and the result is still kOpen, so the caller
    // must look at *pbReadFailed as well.
    if (!ReadFile(m_hFile.Get(), chunk, sizeof(chunk), &got, nullptr)) {
      *pbReadFailed = true;
      *pdwError = GetLastError();
      break;
    }
    if (got == 0) break;
    text->append(chunk, got);
  }
  m_nBytes = text->size();
  // Reading moved the pointer; the next record must follow the last one.
  SetFilePointer(m_hFile.Get(), 0, nullptr, FILE_END);
  return JournalOpening::kOpen;
}

ULONGLONG CReceiptJournal::LastWrite() const {
  FILETIME created, accessed, written;
  if (!IsOpen() || !GetFileTime(m_hFile.Get(), &created, &accessed, &written)) return 0;
  return (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

bool CReceiptJournal::KeepCopy(std::string* copyPath, DWORD* pdwError) const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[32];
  // The stamp has 24 characters, as in ".damaged-20240305-140709"; a second copy within the same
  // second replaces the first.
  std::snprintf(stamp, sizeof(stamp), ".damaged-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  *copyPath = m_strPath + stamp;
  if (CopyFileA(m_strPath.c_str(), copyPath->c_str(), FALSE)) return true;
  *pdwError = GetLastError();
  return false;
}

bool CReceiptJournal::Append(const std::string& record, bool durable, DWORD* pdwError) {
  if (!IsOpen() && !OpenForWriting(pdwError)) return false;
  // Without durable the record may still be in the system's cache on return: it outlives this
  // process, but a power cut can lose it.
  if (!WriteAll(m_pfnWrite, m_hFile.Get(), record) || (durable && !FlushFileBuffers(m_hFile.Get()))) {
    *pdwError = GetLastError();
    return false;
  }
  m_nBytes += record.size();
  return true;
}

bool CReceiptJournal::Rewrite(const std::string& text, DWORD* pdwError) {
  if (!IsOpen() && !OpenForWriting(pdwError)) return false;
  if (text.empty()) {
    // The next send's flush takes the emptying to the disk.
    SetFilePointer(m_hFile.Get(), 0, nullptr, FILE_BEGIN);
    // The file is cut where the pointer stands, at 0. If that fails the old records are still
    // there, and the pointer must go back behind them.
    if (!SetEndOfFile(m_hFile.Get())) {
      *pdwError = GetLastError();
      SetFilePointer(m_hFile.Get(), 0, nullptr, FILE_END);
      return false;
    }
    m_nBytes = 0;
    return true;
  }
  const std::string aside = m_strPath + ".new";
  {
    CHandle file(CreateFileA(aside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The flush comes before the move, so the journal's name is never given to text that is not on
    // the disk yet.
    if (!file || !WriteAll(m_pfnWrite, file.Get(), text) || !FlushFileBuffers(file.Get())) {
      *pdwError = GetLastError();
      // Opened without sharing, the file cannot be deleted until this handle is closed.
      file.Close();
      DeleteFileA(aside.c_str());
      return false;  // the journal stays as it is, longer but whole
    }
  }
  // Windows does not replace a file that is held open without delete sharing, so the journal's own
  // handle goes first.
  m_hFile.Close();
  bool replaced = MoveFileExA(aside.c_str(), m_strPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!replaced) {
    *pdwError = GetLastError();
    DeleteFileA(aside.c_str());
  }
  // Opening comes first in the condition because it must happen after a failed move too: the old
  // journal then goes on, and false tells the caller that its text was not put in place.
  return OpenForWriting(pdwError) && replaced;
}
