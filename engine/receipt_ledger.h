// CReceiptLedger: every receipt the server has claimed and not yet filed, one record each, for
// the life of the process. Its journal keeps the records that matter after a crash: a send is on
// the disk before its sender starts, so the next start knows what may have printed.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/receipt.h"
#include "engine/receipt_journal.h"

// Every port, where a port number is asked for.
constexpr int kEveryPort = -1;

// What the journal was found to be when it was opened, for the log.
struct JournalFindings {
  JournalOpening opening = JournalOpening::kOpen;
  DWORD dwError = ERROR_SUCCESS;  // why it could not be opened, or read to its end
  bool bReadFailed = false;
  // Nothing in it can be read: every file older than it may have been printed (see MayHaveBeenSent).
  bool bUnreadable = false;
  bool bDamagedEnd = false;  // its last record was cut or overwritten, and cut back
  size_t nBadRecords = 0;    // records before its end that could not be read
  std::string strCopy;       // where the damaged journal was kept as it was; empty when it could not be
  size_t nCarried = 0;       // sends an earlier run left open, now records to finish
  bool Damaged() const { return bReadFailed || bDamagedEnd || nBadRecords > 0; }
};

// A change in the journal's writing since it was last asked: the first failure (its error), or
// writing that works again after one.
struct JournalNews {
  DWORD dwFailed = ERROR_SUCCESS;
  bool bWritesAgain = false;
};

// Records are handed out by reference to their owner: only the owner works on a record, and it
// changes the record's state only through the ledger, which writes the journal and keeps the
// claims. A record stays where it is until its owner files or releases it.
class CReceiptLedger {
 public:
  explicit CReceiptLedger(std::string journalPath);
  CReceiptLedger(const CReceiptLedger&) = delete;
  CReceiptLedger& operator=(const CReceiptLedger&) = delete;

  const std::string& JournalPath() const { return m_journal.Path(); }
  // At each Start until it succeeds; from then on the journal is held for the process's life and
  // later calls find nothing new. What an earlier run left open becomes records without an owner:
  // a sender still running is waited for, one that ended is filed by its code, and one that
  // cannot be known is interrupted.
  JournalFindings OpenJournal();

  // Claims a file for owner; null when its key is claimed already.
  Receipt* Claim(const ReceiptFile& file, const std::string& key, const void* owner);
  // A claim that is not sent after all: the record goes.
  void Release(Receipt& receipt);
  // After a journal that could not be read at all: a file older than that journal may be the one
  // an earlier run was printing when it ended. Such a file is not sent but held as interrupted.
  bool MayHaveBeenSent(const FileIdentity& identity) const;
  void HoldAsInterrupted(Receipt& receipt);
  // Records the send on the disk before the sender starts. False when the claim was taken back
  // (its worker was left behind): it must not be sent.
  bool Sent(Receipt& receipt);
  // The sender started: its process is kept, and its id and start time are recorded.
  void Running(Receipt& receipt, CHandle process);
  void Ended(Receipt& receipt, DWORD code, DWORD sysError);
  // Its outcome is said; the file could not be moved yet.
  void Unfiled(Receipt& receipt);
  // Out of the server's hands ("done", "error", "gone", "changed", "unsent"): the record goes.
  void Filed(Receipt& receipt, const char* where);
  // The owner lets go; whoever finishes the port's receipts takes it next.
  void PutBack(Receipt& receipt);

  // Takes the records of a port (or kEveryPort) that nobody works on, oldest first.
  std::vector<Receipt*> TakeCarried(int nPort, const void* owner);
  // A worker left behind: its claims not yet sent go, so the files can be sent by others.
  void Revoke(const void* owner);

  // The records in a state that nobody works on (for the window's end, on the thread that ends it).
  std::vector<const Receipt*> Unowned(ReceiptState state) const;
  // The ports that have records nobody works on.
  std::vector<int> PortsCarried() const;
  bool Carries(int nPort) const;
  size_t Count() const;
  size_t CountIn(ReceiptState state) const;
  JournalNews TakeJournalNews();
  // Tests stand a disk that refuses the journal's writes in.
  void SetJournalWriteFunction(FileWriteFn write);

 private:
  // False when the record is not in the journal (none kept, or the write failed).
  bool Write(const std::string& record, bool durable);
  void Forget(std::map<unsigned, Receipt>::iterator it);
  // Finds the senders that an earlier run left running.
  void Recover(std::map<unsigned, Receipt>& open);
  std::string AllOpenRecords() const;

  mutable std::mutex m_lock;  // guards everything below
  CReceiptJournal m_journal;
  bool m_bJournalOpen = false;
  bool m_bFailing = false;
  JournalNews m_news;
  std::map<unsigned, Receipt> m_receipts;
  std::map<std::string, unsigned> m_claims;
  unsigned m_nNextId = 1;
  ULONGLONG m_nSuspectUntil = 0;  // last write of a journal that could not be read
};
