// CReceiptJournal: records written through to the disk, read back at construction.
#include "engine/receipt_journal.h"

#include <cstdlib>
#include <utility>

#include "engine/file_names.h"

namespace {

// Past this size a journal with open sends is written anew with only those.
constexpr size_t kCompactBytes = 64 * 1024;

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

bool ReadNumber(const std::string& text, ULONGLONG* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoull(text.c_str(), &end, 10);
  return end && *end == '\0';
}

std::string SentRecord(const JournalEntry& entry) {
  const FileIdentity& id = entry.identity;
  return "S\t" + std::to_string(entry.nSeq) + "\t" + std::to_string(entry.nPort) + "\t" + std::to_string(id.nSize) +
         "\t" + std::to_string(id.nLastWrite) + "\t" + std::to_string(id.dwVolume) + "\t" + std::to_string(id.nIndex) +
         "\t" + Utf8FromWide(WideFromAnsi(entry.strSent)) + "\t" + Utf8FromWide(entry.wstrBase) + "\t" +
         Utf8FromWide(entry.wstrName) + "\r\n";
}

std::string EndedRecord(const JournalEntry& entry) {
  return "E\t" + std::to_string(entry.nSeq) + "\t" + std::to_string(entry.dwCode) + "\t" +
         std::to_string(entry.dwSysError) + "\r\n";
}

std::string ReadWholeFile(const std::string& path) {
  CHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string text;
  if (!file) return text;
  char chunk[8192];
  DWORD got = 0;
  while (ReadFile(file.Get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) text.append(chunk, got);
  return text;
}

}  // namespace

// The journal's lock: a kernel mutex, because a worker may be ended forcibly while it holds it,
// and an abandoned mutex is still taken by the next caller where a critical section would hang.
class CReceiptJournal::CLock {
 public:
  explicit CLock(HANDLE mutex) : m_hMutex(mutex) {
    if (m_hMutex) WaitForSingleObject(m_hMutex, INFINITE);
  }
  ~CLock() {
    if (m_hMutex) ReleaseMutex(m_hMutex);
  }
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

 private:
  HANDLE m_hMutex;
};

CReceiptJournal::CReceiptJournal(std::string path)
    : m_strPath(std::move(path)), m_hMutex(CreateMutexA(nullptr, FALSE, nullptr)) {
  const std::string text = ReadWholeFile(m_strPath);
  m_nBytes = text.size();
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();  // a last line cut by a crash is still read
    std::string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = SplitTabs(line);
    ULONGLONG seq = 0;
    if (fields.size() < 2 || !ReadNumber(fields[1], &seq) || seq == 0 || seq > 0xFFFFFFFFu) continue;
    const unsigned nSeq = static_cast<unsigned>(seq);
    if (nSeq >= m_nNextSeq) m_nNextSeq = nSeq + 1;
    ULONGLONG values[5] = {};
    if (fields[0] == "S" && fields.size() == 10) {
      bool numbers = true;
      for (int i = 0; i < 5; ++i) numbers = numbers && ReadNumber(fields[static_cast<size_t>(i) + 2], &values[i]);
      if (!numbers) continue;
      JournalEntry entry;
      entry.nSeq = nSeq;
      entry.nPort = static_cast<int>(values[0]);
      entry.identity.nSize = values[1];
      entry.identity.nLastWrite = values[2];
      entry.identity.dwVolume = static_cast<DWORD>(values[3]);
      entry.identity.nIndex = values[4];
      entry.strSent = AnsiForLog(WideFromUtf8(fields[7]));
      entry.wstrBase = WideFromUtf8(fields[8]);
      entry.wstrName = WideFromUtf8(fields[9]);
      m_open[nSeq] = std::move(entry);
    } else if (fields[0] == "E" && fields.size() == 4 && m_open.count(nSeq) && ReadNumber(fields[2], &values[0]) &&
               ReadNumber(fields[3], &values[1])) {
      JournalEntry& entry = m_open[nSeq];
      entry.bEnded = true;
      entry.dwCode = static_cast<DWORD>(values[0]);
      entry.dwSysError = static_cast<DWORD>(values[1]);
    } else if (fields[0] == "C") {
      m_open.erase(nSeq);
    }
  }
}

bool CReceiptJournal::Open(DWORD* pdwError) {
  CLock lock(m_hMutex.Get());
  *pdwError = ERROR_SUCCESS;
  if (m_hFile) return true;
  m_hFile.Attach(CreateFileA(m_strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m_hFile) {
    *pdwError = GetLastError();
    return false;
  }
  SetFilePointer(m_hFile.Get(), 0, nullptr, FILE_END);
  // What an earlier run closed is of no more use.
  if (m_open.empty() || m_nBytes > kCompactBytes) Compact();
  return true;
}

DWORD CReceiptJournal::TakeWriteError() {
  CLock lock(m_hMutex.Get());
  return std::exchange(m_dwWriteError, static_cast<DWORD>(ERROR_SUCCESS));
}

void CReceiptJournal::Append(const std::string& record, bool durable) {
  DWORD written = 0;
  const bool ok = m_hFile && WriteFile(m_hFile.Get(), record.data(), static_cast<DWORD>(record.size()), &written,
                                       nullptr) &&
                  written == record.size() && (!durable || FlushFileBuffers(m_hFile.Get()));
  if (!ok && m_dwWriteError == ERROR_SUCCESS) m_dwWriteError = m_hFile ? GetLastError() : ERROR_INVALID_HANDLE;
  if (ok) m_nBytes += record.size();
}

unsigned CReceiptJournal::Sent(int nPort, const std::string& sentPath, const std::wstring& base,
                               const std::wstring& name, const FileIdentity& identity) {
  CLock lock(m_hMutex.Get());
  if (!m_hFile) return 0;
  JournalEntry entry;
  entry.nSeq = m_nNextSeq++;
  entry.nPort = nPort;
  entry.strSent = sentPath;
  entry.wstrBase = base;
  entry.wstrName = name;
  entry.identity = identity;
  const DWORD before = m_dwWriteError;
  Append(SentRecord(entry), true);
  // Only a record on the disk protects the receipt; a failed one is said at the next Start.
  if (m_dwWriteError != before) return 0;
  const unsigned seq = entry.nSeq;
  m_open[seq] = std::move(entry);
  return seq;
}

void CReceiptJournal::Ended(unsigned nSeq, DWORD code, DWORD sysError) {
  CLock lock(m_hMutex.Get());
  const auto it = m_open.find(nSeq);
  if (it == m_open.end()) return;
  it->second.bEnded = true;
  it->second.dwCode = code;
  it->second.dwSysError = sysError;
  Append(EndedRecord(it->second), false);
}

void CReceiptJournal::Closed(unsigned nSeq, const char* where) {
  CLock lock(m_hMutex.Get());
  if (m_open.erase(nSeq) == 0) return;
  if (m_open.empty() || m_nBytes > kCompactBytes) {
    Compact();
    return;
  }
  Append("C\t" + std::to_string(nSeq) + "\t" + where + "\r\n", false);
}

void CReceiptJournal::Compact() {
  if (!m_hFile) return;
  std::string text;
  for (const auto& open : m_open) {
    text += SentRecord(open.second);
    if (open.second.bEnded) text += EndedRecord(open.second);
  }
  if (!text.empty()) {
    // Written aside and put in place in one step, so a crash meanwhile loses no open send.
    const std::string aside = m_strPath + ".new";
    CHandle file(CreateFileA(aside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    const bool ok = file && WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size() && FlushFileBuffers(file.Get());
    file.Close();
    if (!ok) {
      DeleteFileA(aside.c_str());
      return;  // the journal stays as it is, longer but whole
    }
    m_hFile.Close();
    const bool replaced =
        MoveFileExA(aside.c_str(), m_strPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!replaced) DeleteFileA(aside.c_str());
    m_hFile.Attach(CreateFileA(m_strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_hFile) {
      if (m_dwWriteError == ERROR_SUCCESS) m_dwWriteError = GetLastError();
      return;
    }
    const DWORD size = SetFilePointer(m_hFile.Get(), 0, nullptr, FILE_END);
    m_nBytes = size == INVALID_SET_FILE_POINTER ? text.size() : size;
    return;
  }
  // Nothing open: the file is emptied where it is (the next S record's flush takes it to the disk).
  SetFilePointer(m_hFile.Get(), 0, nullptr, FILE_BEGIN);
  if (SetEndOfFile(m_hFile.Get())) m_nBytes = 0;
}

std::vector<JournalEntry> CReceiptJournal::OpenEntries() const {
  CLock lock(m_hMutex.Get());
  std::vector<JournalEntry> entries;
  for (const auto& open : m_open) entries.push_back(open.second);
  return entries;
}
