// CPortStatusBoard: each port's state at a glance for the window and the tray: today's receipts
// printed and failed, the last receipt's time and outcome, and what keeps the port from simply
// scanning. Workers write to it where a receipt's outcome is decided; the user interface reads it.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/activity_log.h"

// How a receipt left the server's hands, as the board counts it: printed, or one of the failures.
enum class ReceiptOutcome {
  kPrinted,      // the sender ended with 0: filed into done
  kFailed,       // the sender ended with an error code: filed into error
  kExitUnknown,  // the sender ran, its exit code could not be read: filed into error
  kInterrupted,  // the server ended during its print, it may have printed: filed into error
  kNotSendable,  // its name cannot be handed to the sender: filed into error untouched
};

// The outcome of a sender that ran, by its exit code and the system error of reading it.
ReceiptOutcome OutcomeOfExit(DWORD code, DWORD sysError);

// A receipt's outcome in a few words for the window: what happened ("sent", "timeout") and, for a
// failure, where to look ("check the printer"; null for a receipt printed).
struct OutcomeWords {
  const char* what;
  const char* advice;
};
OutcomeWords WordsOf(ReceiptOutcome outcome, DWORD code);

// What a port is doing, the most pressing first when several hold.
enum class PortCondition {
  kStopped,            // scanning does not run
  kNotScanned,         // scanning runs without this port: its row came after the Start
  kSenderRetrying,     // the sender cannot be started; the worker tries again later
  kNotPresent,         // the port is not on the machine (it was not at the Start)
  kFolderUnreachable,  // a folder of the port's job cannot be listed
  kSenderRunning,      // a sender has run for kSenderShownAfterMinutes or longer
  kScanning,           // simply scanning
};

// A sender is named in the port's condition once it has run this long.
constexpr int kSenderShownAfterMinutes = 1;

// One port as the board sees it at one moment.
struct PortStatus {
  PortCondition condition = PortCondition::kStopped;
  int nSenderMinutes = -1;  // whole minutes the port's sender has run; -1 when none runs
  // Today's receipts, since midnight or since the program started, whichever came later.
  unsigned nPrinted = 0;
  unsigned nFailed = 0;
  // The last receipt, unless it is older than yesterday.
  bool bHasLast = false;
  int nLastDaysAgo = 0;  // 0 today, 1 yesterday
  WORD wLastHour = 0;
  WORD wLastMinute = 0;
  ReceiptOutcome lastOutcome = ReceiptOutcome::kPrinted;
  DWORD dwLastCode = 0;
};

// Every port's receipts today.
struct StatusTotals {
  unsigned nPrinted = 0;
  unsigned nFailed = 0;
};

// The local time now; tests hand in their own clock.
using StatusClock = std::function<SYSTEMTIME()>;
SYSTEMTIME LocalTimeNow();

// Thread-safe: workers note, the user interface reads. Lives as long as run control.
class CPortStatusBoard {
 public:
  explicit CPortStatusBoard(StatusClock clock = &LocalTimeNow);
  CPortStatusBoard(const CPortStatusBoard&) = delete;
  CPortStatusBoard& operator=(const CPortStatusBoard&) = delete;

  // Run control: a Start's workers scan these ports; those in notPresent were not on the machine.
  void BeginRun(const std::vector<int>& scanned, const std::vector<int>& notPresent);
  // Run control: scanning ended. What a port said about its folders and its sender goes with its
  // worker; its counts, its last receipt and a sender still running stay.
  void EndRun();

  // Workers (through the Note* functions below).
  void NoteOutcome(int nPort, ReceiptOutcome outcome, DWORD code);
  void NoteSenderRunning(int nPort);
  void NoteSenderNotStarted(int nPort);
  void NoteFolders(int nPort, bool allReachable);

  PortStatus Read(int nPort) const;
  // The same at a moment read once from the board's clock (Now) for many ports: the window reads
  // every row once a second, and the clock is not free under every system.
  PortStatus Read(int nPort, const SYSTEMTIME& now) const;
  SYSTEMTIME Now() const { return m_clock(); }
  StatusTotals Totals() const;

 private:
  struct Port {
    unsigned nDay = 0;  // the day its counts belong to
    unsigned nPrinted = 0;
    unsigned nFailed = 0;
    bool bHasLast = false;
    SYSTEMTIME last = {};
    ReceiptOutcome lastOutcome = ReceiptOutcome::kPrinted;
    DWORD dwLastCode = 0;
    bool bRunning = false;
    ULONGLONG nRunningSince = 0;  // the clock's time as a FILETIME count
    // Said by the port's worker in the running Start.
    bool bScanned = false;
    bool bNotPresent = false;
    bool bUnreachable = false;
    bool bRetrying = false;
  };

  // The port's record with its counts made today's; null for a number that is not a port.
  Port* Today(int nPort, const SYSTEMTIME& now);

  StatusClock m_clock;
  mutable std::mutex m_lock;  // guards everything below
  std::array<Port, 256> m_ports;
  bool m_bRunning = false;
};

// The calls at the places where the engine decides about a receipt or a port: on the board of
// the log target's port, and only while its lines are said (a worker left behind is silent).
void NoteOutcome(const LogTarget& log, ReceiptOutcome outcome, DWORD code = 0);
void NoteSenderRunning(const LogTarget& log);
void NoteSenderNotStarted(const LogTarget& log);
void NoteFolders(const LogTarget& log, bool allReachable);
