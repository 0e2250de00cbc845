// CWorkerState: what one scan worker keeps from pass to pass, and how it reaches the ledger that
// holds its receipts.
#pragma once

#include <windows.h>

#include <set>
#include <string>

#include "engine/file_looks.h"

class CReceiptLedger;
struct LogTarget;

// How a pass starts a folder's listing; tests stand a listing that does not return in for a
// share that does not answer.
using FindFirstFn = HANDLE(WINAPI*)(LPCWSTR pattern, LPWIN32_FIND_DATAW found);

// A sender that cannot be started keeps the worker alive: it is tried again after a pause that
// grows from 5 seconds to a minute, and its lines are said again at most every 10 minutes.
class CSenderTrouble {
 public:
  bool Failing() const { return m_bFailing; }
  // The lines of a failure are said: the first one, or 10 minutes after they were last said.
  bool SayNow(DWORD now) const { return !m_bFailing || now - m_nSaid >= kSayAgainMs; }
  void Failed(DWORD now, bool said);
  void Started();
  DWORD PauseMs() const { return m_nPauseMs; }

 private:
  static constexpr DWORD kFirstPauseMs = 5000;
  static constexpr DWORD kLongestPauseMs = 60000;
  static constexpr DWORD kSayAgainMs = 10 * 60 * 1000;
  bool m_bFailing = false;
  DWORD m_nSaid = 0;
  DWORD m_nPauseMs = 0;
};

// A sender still running after this long is said once, in red.
constexpr DWORD kLongSenderMs = 5 * 60 * 1000;

class CWorkerState {
 public:
  // hStop (may be null) and ledger are borrowed; both outlive the worker.
  CWorkerState(HANDLE hStop, CReceiptLedger& ledger) : m_hStop(hStop), m_pLedger(&ledger) {}
  CWorkerState(const CWorkerState&) = delete;
  CWorkerState& operator=(const CWorkerState&) = delete;

  HANDLE StopEvent() const { return m_hStop; }
  bool StopRequested() const { return m_hStop && WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0; }
  CReceiptLedger& Ledger() const { return *m_pLedger; }
  // Who holds this worker's receipts in the ledger.
  const void* Owner() const { return this; }

  // Paths reported in this run (too long, a name the sender cannot be given): each said once.
  std::set<std::string> reported;
  // Scan paths whose folder could not be reached at the last pass: said when it goes and comes.
  std::set<std::string> unreachable;
  // Files the last pass left to look at again soon: not quiet yet, or held open by their writer.
  size_t nWaiting = 0;
  // Since when the files not taken yet have been quiet, or held.
  CFileLooks looks;
  FindFirstFn pfnFindFirst = &FindFirstFileW;
  CSenderTrouble senderTrouble;
  DWORD nLongSenderMs = kLongSenderMs;
  // Files the last pass started the sender for.
  size_t nTaken = 0;

 private:
  HANDLE m_hStop;
  CReceiptLedger* m_pLedger;
};

// One red line per run for a key (a path): the same fault is not said at every pass.
void ReportOnce(const LogTarget& log, CWorkerState& state, const std::string& key, const std::string& message);
