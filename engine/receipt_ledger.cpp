// CReceiptLedger: records, claims and states, each change of state written to the journal.
#include "engine/receipt_ledger.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/journal_records.h"

namespace {

// Past this size a journal with open sends is written anew with only those.
constexpr size_t kCompactBytes = 64 * 1024;

ULONGLONG Join(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// 0 stands for a time that cannot be read; FindSender takes a recorded 0 as unknown and finds no
// process for it.
ULONGLONG StartedAt(HANDLE process) {
  FILETIME created, exited, kernel, user;
  return GetProcessTimes(process, &created, &exited, &kernel, &user) ? Join(created) : 0;
}

// The sender an earlier run started, when it is that very process (an id is used again once its
// process has gone); none when it cannot be told.
CHandle FindSender(DWORD pid, ULONGLONG started) {
  if (pid == 0 || started == 0) return CHandle();
  // SYNCHRONIZE lets the caller wait for the process, the query right lets StartedAt read its
  // creation time. If id 4120 now belongs to a later process, the times differ and no handle is
  // returned.
  CHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid));
  if (!process || StartedAt(process.Get()) != started) return CHandle();
  return process;
}

}  // namespace

CReceiptLedger::CReceiptLedger(std::string journalPath) : m_journal(std::move(journalPath)) {}

// A failed opening leaves m_bJournalOpen false, so the next call tries again; after a success,
// later calls return empty findings whose opening is kOpen.
JournalFindings CReceiptLedger::OpenJournal() {
  std::lock_guard<std::mutex> lock(m_lock);
  JournalFindings findings;
  if (m_bJournalOpen) return findings;
  std::string text;
  findings.opening = m_journal.Open(&text, &findings.bReadFailed, &findings.dwError);
  if (findings.opening != JournalOpening::kOpen) return findings;
  m_bJournalOpen = true;
  JournalReading reading = ReadJournalText(text);
  findings.bDamagedEnd = reading.bDamagedEnd;
  findings.nBadRecords = reading.nBadRecords;
  // Zeros alone are a record whose flush never ended: its sender never started.
  const bool anything = text.find_first_not_of(std::string("\0\r\n", 3)) != std::string::npos;
  // A file of zeros and line ends alone, or an empty one, is not unreadable unless the read itself
  // failed. Other text is, when neither a whole byte nor an open record came out of it.
  findings.bUnreadable = findings.bReadFailed || (anything && reading.nWholeBytes == 0 && reading.open.empty());
  // Taken before the rewrite or append below, which would move the file's time to now and make
  // newer receipts suspect too.
  if (findings.bUnreadable) m_nSuspectUntil = m_journal.LastWrite();
  // The larger number wins, so that numbers already given to claims made before the journal was
  // open are not given again.
  m_nNextId = std::max(m_nNextId, reading.nNextId);
  Recover(reading.open);
  findings.nCarried = reading.open.size();
  for (auto& open : reading.open) {
    // The claim keeps a new search from sending a carried file again. The key is read here because
    // the next statement moves the record away.
    m_claims[open.second.strKey] = open.first;
    m_receipts.emplace(open.first, std::move(open.second));
  }
  DWORD error = ERROR_SUCCESS;
  // When the read failed and no copy could be made, the old text stays and just a line break is
  // added, so that the next record starts on its own line behind whatever the damage left.
  if (findings.Damaged()) {
    // Kept as it was for whoever looks into it; the journal goes on with what could be read.
    const bool kept = m_journal.KeepCopy(&findings.strCopy, &error);
    if (!kept) findings.strCopy.clear();
    // An unreadable journal is never written over unless a copy of it is kept.
    if (kept || !findings.bReadFailed) m_journal.Rewrite(AllOpenRecords(), &error);
    else m_journal.Append("\r\n", true, &error);
  } else if (m_receipts.empty() || m_journal.Bytes() > kCompactBytes) {
    // What an earlier run closed is of no more use.
    m_journal.Rewrite(AllOpenRecords(), &error);
  }
  return findings;
}

// Runs on the records as read, before they join m_receipts: each one leaves here running with a
// process to wait for, ended with its bin, or interrupted.
void CReceiptLedger::Recover(std::map<unsigned, Receipt>& open) {
  for (auto& entry : open) {
    Receipt& receipt = entry.second;
    receipt.pOwner = nullptr;
    switch (receipt.state) {
      case ReceiptState::kRunning:
        receipt.hProcess = FindSender(receipt.dwPid, receipt.nSenderStarted);
        // Gone without a word of its outcome: only the printer can tell whether it printed.
        if (!receipt.hProcess) receipt.state = ReceiptState::kInterrupted;
        break;
      case ReceiptState::kEnded:
        // The outcome counts as said, so RetryFiling files it without repeating the lines. The bin
        // is worked out again: code 0 without a system error goes to done\, code 0 with system
        // error 5 to error\.
        receipt.bOutcomeSaid = true;
        receipt.pszBin = receipt.dwCode == 0 && receipt.dwSysError == 0 ? L"done\\" : L"error\\";
        break;
      default:
        // Sent, and nothing known of its sender: it may have printed.
        receipt.state = ReceiptState::kInterrupted;
        break;
    }
  }
}

// A receipt that is merely claimed is left out: nothing was sent, so after a crash its file may be
// found and claimed afresh. The caller holds m_lock.
std::string CReceiptLedger::AllOpenRecords() const {
  std::string text;
  for (const auto& entry : m_receipts) {
    if (entry.second.bJournaled) text += OpenRecords(entry.second);
  }
  return text;
}

// The caller holds m_lock, which must not be taken again here. Without an open journal this
// returns false and makes no news.
bool CReceiptLedger::Write(const std::string& record, bool durable) {
  if (!m_bJournalOpen) return false;
  DWORD error = ERROR_SUCCESS;
  if (m_journal.Append(record, durable, &error)) {
    // A failure and the recovery after it can both wait in m_news: error 112, another failure,
    // then a success leave dwFailed at 112 and bWritesAgain true.
    if (m_bFailing) m_news.bWritesAgain = true;
    m_bFailing = false;
    return true;
  }
  // Said once when it starts failing; every later record tries again.
  if (!m_bFailing && m_news.dwFailed == ERROR_SUCCESS) m_news.dwFailed = error;
  m_bFailing = true;
  return false;
}

Receipt* CReceiptLedger::Claim(const ReceiptFile& file, const std::string& key, const void* owner) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Looking for the key and taking it are one step under the lock, so two workers cannot both get
  // the file. A refused claim uses up no number.
  if (!m_claims.emplace(key, m_nNextId).second) return nullptr;
  // A std::map does not move its elements, so the pointer handed out stays good while other
  // records come and go, until this one is erased.
  Receipt& receipt = m_receipts[m_nNextId];
  receipt.nId = m_nNextId++;
  receipt.file = file;
  receipt.strKey = key;
  receipt.pOwner = owner;
  return &receipt;
}

void CReceiptLedger::Forget(std::map<unsigned, Receipt>::iterator it) {
  const auto claim = m_claims.find(it->second.strKey);
  // The key may belong to another record by now: if receipt 7 was revoked and its file claimed
  // again as 9, forgetting 7 must leave the claim of 9 alone.
  if (claim != m_claims.end() && claim->second == it->first) m_claims.erase(claim);
  m_receipts.erase(it);
}

// The reference is dead after this call, and nothing is written to the journal.
void CReceiptLedger::Release(Receipt& receipt) {
  std::lock_guard<std::mutex> lock(m_lock);
  Forget(m_receipts.find(receipt.nId));
}

bool CReceiptLedger::MayHaveBeenSent(const FileIdentity& identity) const {
  std::lock_guard<std::mutex> lock(m_lock);
  // A limit of 0 means no suspect journal, or one whose time could not be read. A file written at
  // the very moment of the limit counts as suspect, one without a write time does not.
  return m_nSuspectUntil != 0 && identity.nLastWrite != 0 && identity.nLastWrite <= m_nSuspectUntil;
}

// The change is in memory alone; the flag picks the line RetryFiling logs, and that call then
// files the receipt.
void CReceiptLedger::HoldAsInterrupted(Receipt& receipt) {
  std::lock_guard<std::mutex> lock(m_lock);
  receipt.state = ReceiptState::kInterrupted;
  receipt.bJournalUnreadable = true;
}

bool CReceiptLedger::Sent(Receipt& receipt) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Revoke takes the same lock: either it came first and the send stops here, or it comes later,
  // finds kSent and leaves the claim in place.
  if (receipt.bRevoked) return false;
  receipt.state = ReceiptState::kSent;
  // Only a record on the disk protects the receipt; one that failed is said by the one who sends,
  // and the send goes on.
  receipt.bJournaled = Write(SentRecord(receipt), true);
  return true;
}

void CReceiptLedger::Running(Receipt& receipt, CHandle process) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Id and start time must be read before the handle is moved into the receipt, which leaves
  // process empty.
  receipt.dwPid = GetProcessId(process.Get());
  receipt.nSenderStarted = StartedAt(process.Get());
  receipt.hProcess = std::move(process);
  receipt.state = ReceiptState::kRunning;
  // Not flushed: if this record is lost, the flushed send record remains, and Recover makes that
  // receipt interrupted instead of sending it again.
  if (receipt.bJournaled) Write(RunningRecord(receipt), false);
}

// ConcludeSend calls this before it says the outcome and files, so a server that dies in between
// finds the code in the journal and files by it.
void CReceiptLedger::Ended(Receipt& receipt, DWORD code, DWORD sysError) {
  std::lock_guard<std::mutex> lock(m_lock);
  receipt.hProcess.Close();
  receipt.dwCode = code;
  receipt.dwSysError = sysError;
  receipt.state = ReceiptState::kEnded;
  if (receipt.bJournaled) Write(EndedRecord(receipt), false);
}

void CReceiptLedger::Unfiled(Receipt& receipt) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Not journaled: for a journaled receipt the journal already has its end and code, which is what
  // the next start files by.
  receipt.state = ReceiptState::kUnfiled;
}

void CReceiptLedger::Filed(Receipt& receipt, const char* where) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Copied first, because Forget destroys the record that receipt refers to.
  const bool journaled = receipt.bJournaled;
  const unsigned id = receipt.nId;
  Forget(m_receipts.find(id));
  if (!journaled || !m_bJournalOpen) return;
  const bool anyOpen = std::any_of(m_receipts.begin(), m_receipts.end(),
                                   [](const auto& entry) { return entry.second.bJournaled; });
  // The forgotten receipt is no longer among the open records, so a rewrite closes it by leaving
  // it out; with no other send open, that empties the file. A closing record is written when no
  // rewrite is due or when it fails.
  if (!anyOpen || m_journal.Bytes() > kCompactBytes) {
    DWORD error = ERROR_SUCCESS;
    if (m_journal.Rewrite(AllOpenRecords(), &error)) return;
  }
  Write(ClosedRecord(id, where), false);
}

void CReceiptLedger::PutBack(Receipt& receipt) {
  std::lock_guard<std::mutex> lock(m_lock);
  receipt.pOwner = nullptr;
}

std::vector<Receipt*> CReceiptLedger::TakeCarried(int nPort, const void* owner) {
  std::lock_guard<std::mutex> lock(m_lock);
  std::vector<Receipt*> taken;
  // The map is ordered by number, which gives the oldest first. Setting the owner under the lock
  // keeps two workers from taking the same record.
  for (auto& entry : m_receipts) {
    Receipt& receipt = entry.second;
    if (receipt.pOwner || (nPort != kEveryPort && receipt.file.nPort != nPort)) continue;
    receipt.pOwner = owner;
    taken.push_back(&receipt);
  }
  return taken;
}

void CReceiptLedger::Revoke(const void* owner) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& entry : m_receipts) {
    Receipt& receipt = entry.second;
    // A receipt past kClaimed keeps its claim, since its sender may be printing it: freeing the
    // key would let the file be sent twice.
    if (receipt.pOwner != owner || receipt.state != ReceiptState::kClaimed || receipt.bRevoked) continue;
    // The record itself stays, because the worker left behind may still hold a pointer to it; Sent
    // will refuse it, and its owner has yet to release it.
    receipt.bRevoked = true;
    const auto claim = m_claims.find(receipt.strKey);
    if (claim != m_claims.end() && claim->second == entry.first) m_claims.erase(claim);
  }
}

// The lock ends with the call, so the pointers hold just as long as nobody takes and files these
// records meanwhile.
std::vector<const Receipt*> CReceiptLedger::Unowned(ReceiptState state) const {
  std::lock_guard<std::mutex> lock(m_lock);
  std::vector<const Receipt*> found;
  for (const auto& entry : m_receipts) {
    if (!entry.second.pOwner && entry.second.state == state) found.push_back(&entry.second);
  }
  return found;
}

std::vector<int> CReceiptLedger::PortsCarried() const {
  std::lock_guard<std::mutex> lock(m_lock);
  // The set drops duplicates and sorts: records on ports 2, 1 and 2 give 1, 2.
  std::set<int> ports;
  for (const auto& entry : m_receipts) {
    if (!entry.second.pOwner) ports.insert(entry.second.file.nPort);
  }
  return std::vector<int>(ports.begin(), ports.end());
}

bool CReceiptLedger::Carries(int nPort) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return std::any_of(m_receipts.begin(), m_receipts.end(),
                     [nPort](const auto& entry) {
                       return !entry.second.pOwner && (nPort == kEveryPort || entry.second.file.nPort == nPort);
                     });
}

size_t CReceiptLedger::Count() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_receipts.size();
}

size_t CReceiptLedger::CountIn(ReceiptState state) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<size_t>(std::count_if(m_receipts.begin(), m_receipts.end(),
                                           [state](const auto& entry) { return entry.second.state == state; }));
}

JournalNews CReceiptLedger::TakeJournalNews() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Handing out and resetting are one step under the lock, so a change is reported once and none
  // is lost between the two.
  return std::exchange(m_news, JournalNews());
}

void CReceiptLedger::SetJournalWriteFunction(FileWriteFn write) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_journal.SetWriteFunction(write);
}
