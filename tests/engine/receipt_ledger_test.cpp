// The receipt ledger: one record per receipt from its claim until it is filed, its states, its
// claims keyed on the file's identity, and what its journal tells the next start of the server.
#include <gtest/gtest.h>

#include <functional>

#include "engine/receipt_ledger.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

bool g_diskFull = false;

// A disk that is full while g_diskFull is set.
BOOL WINAPI WriteUnlessFull(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (!g_diskFull) return WriteFile(file, data, size, written, overlapped);
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

ReceiptFile FileOf(const std::string& name, ULONGLONG index) {
  ReceiptFile file;
  file.nPort = 3;
  file.strSent = "C:\\in\\" + name;
  file.wstrBase = L"C:\\in\\";
  file.wstrName = std::wstring(name.begin(), name.end());
  file.identity.nSize = 12;
  file.identity.nLastWrite = 0x01DB000012345678ull;
  file.identity.dwVolume = 7;
  file.identity.nIndex = index;
  return file;
}

// This process stands for a sender: it is running, and its id and start time can be checked.
CHandle ARunningProcess() {
  HANDLE self = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return CHandle(self);
}

// A process that has ended and whose last handle is closed: nobody can ask it anything any more.
DWORD AnEndedProcessId(ULONGLONG* started) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  char commandLine[] = "cmd.exe /c exit 0";
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    return 0;
  }
  WaitForSingleObject(process.hProcess, 30000);
  FILETIME created, exited, kernel, user;
  GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user);
  *started = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

}  // namespace

// Each step a receipt goes through, what the ledger says of it then, and what the next start of
// the server finds if the server dies right after that step.
TEST(ReceiptLedger, EachStateIsWhatTheNextStartFindsWhenTheServerDiesThere) {
  struct Case {
    const char* steps;
    std::function<void(CReceiptLedger&, Receipt&)> walk;
    bool stays;                // the record is still in the ledger after the steps
    ReceiptState now;          // its state then
    bool carried;              // the next start finds it open
    ReceiptState found;        // as what
    DWORD code;
  };
  const Case cases[] = {
      {"claimed", [](CReceiptLedger&, Receipt&) {}, true, ReceiptState::kClaimed, false, ReceiptState::kClaimed, 0},
      {"released", [](CReceiptLedger& l, Receipt& r) { l.Release(r); }, false, ReceiptState::kClaimed, false,
       ReceiptState::kClaimed, 0},
      {"sent, sender not started yet", [](CReceiptLedger& l, Receipt& r) { l.Sent(r); }, true, ReceiptState::kSent,
       true, ReceiptState::kInterrupted, 0},
      {"sender running",
       [](CReceiptLedger& l, Receipt& r) {
         l.Sent(r);
         l.Running(r, ARunningProcess());
       },
       true, ReceiptState::kRunning, true, ReceiptState::kRunning, 0},
      {"sender ended with 0",
       [](CReceiptLedger& l, Receipt& r) {
         l.Sent(r);
         l.Running(r, ARunningProcess());
         l.Ended(r, 0, 0);
       },
       true, ReceiptState::kEnded, true, ReceiptState::kEnded, 0},
      {"ended with 42, not filed yet",
       [](CReceiptLedger& l, Receipt& r) {
         l.Sent(r);
         l.Ended(r, 42, 0);
         l.Unfiled(r);
       },
       true, ReceiptState::kUnfiled, true, ReceiptState::kEnded, 42},
      {"filed",
       [](CReceiptLedger& l, Receipt& r) {
         l.Sent(r);
         l.Ended(r, 0, 0);
         l.Filed(r, "done");
       },
       false, ReceiptState::kClaimed, false, ReceiptState::kClaimed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    TempDir dir;
    const std::string journal = dir / "server.journal";
    {
      CReceiptLedger ledger(journal);
      ASSERT_EQ(JournalOpening::kOpen, ledger.OpenJournal().opening);
      Receipt* receipt = ledger.Claim(FileOf("a.txt", 99), "a", &ledger);
      ASSERT_NE(nullptr, receipt);
      c.walk(ledger, *receipt);
      ASSERT_EQ(c.stays ? 1u : 0u, ledger.Count());
      if (c.stays) {
        EXPECT_EQ(c.now, receipt->state);
      }
    }  // the server dies here
    CReceiptLedger next(journal);
    const JournalFindings findings = next.OpenJournal();
    EXPECT_FALSE(findings.Damaged());
    ASSERT_EQ(c.carried ? 1u : 0u, next.Count());
    if (!c.carried) {
      EXPECT_EQ("", ReadTextFile(journal));
      continue;
    }
    std::vector<Receipt*> taken = next.TakeCarried(3, &next);
    ASSERT_EQ(1u, taken.size());
    EXPECT_EQ(c.found, taken[0]->state);
    EXPECT_EQ(c.code, taken[0]->dwCode);
    EXPECT_EQ(L"a.txt", taken[0]->file.wstrName);
    EXPECT_EQ(FileOf("a.txt", 99).identity, taken[0]->file.identity);
    EXPECT_EQ(c.found == ReceiptState::kRunning, taken[0]->hProcess.IsValid());
  }
}

// A sender the earlier run started and that is gone by the next start: nobody can say how it
// ended, so the receipt may have printed.
TEST(ReceiptLedger, ASenderThatIsGoneByTheNextStartIsAnInterruptedPrint) {
  TempDir dir;
  const std::string journal = dir / "server.journal";
  ULONGLONG started = 0;
  const DWORD pid = AnEndedProcessId(&started);
  ASSERT_NE(0u, pid);
  {
    CReceiptLedger ledger(journal);
    ASSERT_EQ(JournalOpening::kOpen, ledger.OpenJournal().opening);
    Receipt* receipt = ledger.Claim(FileOf("a.txt", 99), "a", &ledger);
    ASSERT_TRUE(ledger.Sent(*receipt));
    // As if it had been started and the server died with it running.
    WriteTextFile(journal, ReadTextFile(journal) + "P\t" + std::to_string(receipt->nId) + "\t" + std::to_string(pid) +
                               "\t" + std::to_string(started) + "\r\n");
  }
  CReceiptLedger next(journal);
  ASSERT_EQ(JournalOpening::kOpen, next.OpenJournal().opening);
  ASSERT_EQ(1u, next.CountIn(ReceiptState::kInterrupted));
}

TEST(ReceiptLedger, AFileIsClaimedOnceByItsIdentityWhateverItsPath) {
  TempDir dir;
  CReceiptLedger ledger(dir / "server.journal");
  int first = 0, second = 0;
  ReceiptFile one = FileOf("a.txt", 99);
  ReceiptFile other = one;
  other.wstrBase = L"Z:\\shop\\in\\";  // the same file through a mapped drive
  Receipt* claimed = ledger.Claim(one, ReceiptKey(one.identity, one.FullPath()), &first);
  ASSERT_NE(nullptr, claimed);
  EXPECT_EQ(nullptr, ledger.Claim(other, ReceiptKey(other.identity, other.FullPath()), &second));
  ReceiptFile another = FileOf("b.txt", 100);
  EXPECT_NE(nullptr, ledger.Claim(another, ReceiptKey(another.identity, another.FullPath()), &second));
  // A file system that gives no id: the path is the key, compared as the system compares names.
  ReceiptFile noId = FileOf("c.txt", 0);
  ReceiptFile noIdOtherCase = noId;
  noIdOtherCase.wstrName = L"C.TXT";
  EXPECT_NE(nullptr, ledger.Claim(noId, ReceiptKey(noId.identity, noId.FullPath()), &first));
  EXPECT_EQ(nullptr, ledger.Claim(noIdOtherCase, ReceiptKey(noIdOtherCase.identity, noIdOtherCase.FullPath()), &second));

  ledger.Release(*claimed);
  EXPECT_NE(nullptr, ledger.Claim(other, ReceiptKey(other.identity, other.FullPath()), &second));
}

// A worker left behind after Stop loses the claims it has not sent, so another may send those
// files; should it come back, it must not send them.
TEST(ReceiptLedger, ARevokedClaimIsNotSentByItsOldOwnerAndCanBeClaimedAgain) {
  TempDir dir;
  CReceiptLedger ledger(dir / "server.journal");
  int leftBehind = 0, next = 0;
  const ReceiptFile file = FileOf("a.txt", 99);
  const std::string key = ReceiptKey(file.identity, file.FullPath());
  Receipt* old = ledger.Claim(file, key, &leftBehind);
  Receipt* sending = ledger.Claim(FileOf("b.txt", 100), "b", &leftBehind);
  ASSERT_TRUE(ledger.Sent(*sending));
  ledger.Revoke(&leftBehind);

  Receipt* again = ledger.Claim(file, key, &next);
  ASSERT_NE(nullptr, again);
  EXPECT_FALSE(ledger.Sent(*old));
  ledger.Release(*old);
  // A receipt already sent stays with its worker: only it knows whether its sender started.
  EXPECT_EQ(nullptr, ledger.Claim(FileOf("b.txt", 100), "b", &next));
  EXPECT_TRUE(ledger.Sent(*again));
  EXPECT_EQ(2u, ledger.Count());
}

// A journal write that fails while scanning runs is news at once, and so is the first write that
// works again; writing is tried again at every record.
TEST(ReceiptLedger, AJournalWriteThatFailsIsNewsAtOnceAndTriedAgain) {
  TempDir dir;
  const std::string journal = dir / "server.journal";
  CReceiptLedger ledger(journal);
  ASSERT_EQ(JournalOpening::kOpen, ledger.OpenJournal().opening);
  ledger.SetJournalWriteFunction(&WriteUnlessFull);
  g_diskFull = true;
  Receipt* first = ledger.Claim(FileOf("a.txt", 1), "a", &ledger);
  EXPECT_TRUE(ledger.Sent(*first));  // the send goes on without the journal's protection
  EXPECT_FALSE(first->bJournaled);
  JournalNews news = ledger.TakeJournalNews();
  EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), news.dwFailed);
  EXPECT_FALSE(news.bWritesAgain);
  Receipt* second = ledger.Claim(FileOf("b.txt", 2), "b", &ledger);
  ledger.Sent(*second);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ledger.TakeJournalNews().dwFailed) << "said once";

  g_diskFull = false;
  Receipt* third = ledger.Claim(FileOf("c.txt", 3), "c", &ledger);
  ledger.Sent(*third);
  EXPECT_TRUE(third->bJournaled);
  news = ledger.TakeJournalNews();
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), news.dwFailed);
  EXPECT_TRUE(news.bWritesAgain);
}

// Two servers on one journal would each take the same receipts: the second is refused it.
TEST(ReceiptLedger, AJournalHeldByAnotherServerIsRefused) {
  TempDir dir;
  CReceiptLedger first(dir / "server.journal");
  ASSERT_EQ(JournalOpening::kOpen, first.OpenJournal().opening);
  CReceiptLedger second(dir / "server.journal");
  EXPECT_EQ(JournalOpening::kHeldByAnother, second.OpenJournal().opening);

  CReceiptLedger nowhere(dir / "no such folder\\server.journal");
  const JournalFindings findings = nowhere.OpenJournal();
  EXPECT_EQ(JournalOpening::kCannotOpen, findings.opening);
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), findings.dwError);
}
