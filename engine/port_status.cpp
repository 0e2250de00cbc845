// CPortStatusBoard: counts per day, the last receipt, and each port's condition.
#include "engine/port_status.h"

#include "engine/sender_contract.h"

namespace {

// A FILETIME counts units of 100 nanoseconds, 10,000,000 to the second.
constexpr ULONGLONG kTicksPerMinute = 60ull * 10000000ull;
constexpr ULONGLONG kTicksPerDay = 24ull * 60ull * kTicksPerMinute;

// The clock's time as a count; local times compared with each other only.
ULONGLONG Ticks(const SYSTEMTIME& time) {
  FILETIME file = {};
  // A time that cannot be converted counts as 0.
  if (!SystemTimeToFileTime(&time, &file)) return 0;
  return (static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

// The date as one number: 5 March 2024 is 20240305. No real date gives 0, so a port that has noted
// nothing yet, with nDay 0, never matches today.
unsigned DayOf(const SYSTEMTIME& time) {
  return static_cast<unsigned>(time.wYear) * 10000u + time.wMonth * 100u + time.wDay;
}

unsigned DayBefore(const SYSTEMTIME& time) {
  // Going through the tick count lets the system work out month ends and leap years: from 1 March
  // 2024 it arrives at 20240229.
  const ULONGLONG before = Ticks(time) - kTicksPerDay;
  FILETIME file = {static_cast<DWORD>(before), static_cast<DWORD>(before >> 32)};
  SYSTEMTIME day = {};
  return FileTimeToSystemTime(&file, &day) ? DayOf(day) : 0;
}

bool IsFailure(ReceiptOutcome outcome) { return outcome != ReceiptOutcome::kPrinted; }

}  // namespace

ReceiptOutcome OutcomeOfExit(DWORD code, DWORD sysError) {
  // Tested first: when reading the exit code failed, code says nothing about the receipt, not even
  // when it is 0.
  if (sysError != 0) return ReceiptOutcome::kExitUnknown;
  return code == 0 ? ReceiptOutcome::kPrinted : ReceiptOutcome::kFailed;
}

// code matters for kFailed only; the other outcomes have fixed words.
OutcomeWords WordsOf(ReceiptOutcome outcome, DWORD code) {
  switch (outcome) {
    case ReceiptOutcome::kPrinted:
      return {"sent", nullptr};
    case ReceiptOutcome::kFailed: {
      const SenderResult& result = SenderResultOf(code);
      return {result.brief, result.advice};
    }
    case ReceiptOutcome::kExitUnknown:
      return {"exit code unknown", "check the printer"};
    case ReceiptOutcome::kInterrupted:
      return {"interrupted", "check the printer"};
    case ReceiptOutcome::kNotSendable:
      return {"name cannot be sent", "rename the file"};
  }
  return {"", nullptr};
}

SYSTEMTIME LocalTimeNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

CPortStatusBoard::CPortStatusBoard(StatusClock clock) : m_clock(std::move(clock)) {}

// The caller holds m_lock and uses the pointer only under it. Ports run from 1 to 255; slot 0 of
// the array stays unused. There is no timer at midnight: the counts are zeroed by the first note
// of a new day, while the last receipt and the sender's state carry over.
CPortStatusBoard::Port* CPortStatusBoard::Today(int nPort, const SYSTEMTIME& now) {
  if (nPort < 1 || nPort >= static_cast<int>(m_ports.size())) return nullptr;
  Port& port = m_ports[static_cast<size_t>(nPort)];
  const unsigned today = DayOf(now);
  if (port.nDay != today) {
    port.nDay = today;
    port.nPrinted = 0;
    port.nFailed = 0;
  }
  return &port;
}

// Only sets flags. EndRun clears them, so without an EndRun in between the ports of the earlier
// Start would still read as scanned.
void CPortStatusBoard::BeginRun(const std::vector<int>& scanned, const std::vector<int>& notPresent) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_bRunning = true;
  for (const int nPort : scanned) {
    if (nPort > 0 && nPort < static_cast<int>(m_ports.size())) m_ports[static_cast<size_t>(nPort)].bScanned = true;
  }
  for (const int nPort : notPresent) {
    if (nPort > 0 && nPort < static_cast<int>(m_ports.size())) m_ports[static_cast<size_t>(nPort)].bNotPresent = true;
  }
}

void CPortStatusBoard::EndRun() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_bRunning = false;
  for (Port& port : m_ports) {
    // The four flags Read takes the condition from go. bRunning stays, so that a sender outliving
    // its worker keeps its start time for the next one.
    port.bScanned = false;
    port.bNotPresent = false;
    port.bUnreachable = false;
    port.bRetrying = false;
  }
}

void CPortStatusBoard::NoteOutcome(int nPort, ReceiptOutcome outcome, DWORD code) {
  // The clock is a function handed in, so it is called before the lock is taken and does not hold
  // up other threads.
  const SYSTEMTIME now = m_clock();
  std::lock_guard<std::mutex> lock(m_lock);
  Port* port = Today(nPort, now);
  if (!port) return;
  // The conditional yields the counter itself, so exactly one of the two goes up; every outcome
  // but kPrinted counts as failed.
  ++(IsFailure(outcome) ? port->nFailed : port->nPrinted);
  port->bHasLast = true;
  port->last = now;
  port->lastOutcome = outcome;
  port->dwLastCode = code;
  // One sender per port at a time: an outcome is the end of the one that ran.
  port->bRunning = false;
  port->bRetrying = false;
}

void CPortStatusBoard::NoteSenderRunning(int nPort) {
  const SYSTEMTIME now = m_clock();
  std::lock_guard<std::mutex> lock(m_lock);
  Port* port = Today(nPort, now);
  // Taken over by the port's next worker: it has run since it started.
  if (!port || port->bRunning) return;
  port->bRetrying = false;  // it started after all
  port->bRunning = true;
  port->nRunningSince = Ticks(now);
}

// The port reads as kSenderRetrying from here until a sender runs, an outcome is noted or the run
// ends.
void CPortStatusBoard::NoteSenderNotStarted(int nPort) {
  const SYSTEMTIME now = m_clock();
  std::lock_guard<std::mutex> lock(m_lock);
  Port* port = Today(nPort, now);
  if (!port) return;
  port->bRunning = false;
  port->bRetrying = true;
}

void CPortStatusBoard::NoteFolders(int nPort, bool allReachable) {
  const SYSTEMTIME now = m_clock();
  std::lock_guard<std::mutex> lock(m_lock);
  if (Port* port = Today(nPort, now)) port->bUnreachable = !allReachable;
}

PortStatus CPortStatusBoard::Read(int nPort) const { return Read(nPort, m_clock()); }

// Works on a const record and returns a copy, so it cannot roll the counts over as Today does; it
// compares days instead. A number that is not a port reads as the defaults: stopped, with no
// receipts.
PortStatus CPortStatusBoard::Read(int nPort, const SYSTEMTIME& now) const {
  PortStatus status;
  std::lock_guard<std::mutex> lock(m_lock);
  if (nPort < 1 || nPort >= static_cast<int>(m_ports.size())) return status;
  const Port& port = m_ports[static_cast<size_t>(nPort)];
  const unsigned today = DayOf(now);
  // After midnight the record may still hold yesterday's counts; they read as 0 until the next
  // note resets them.
  if (port.nDay == today) {
    status.nPrinted = port.nPrinted;
    status.nFailed = port.nFailed;
  }
  if (port.bHasLast) {
    const unsigned day = DayOf(port.last);
    // Decides whether the fields below count: they are filled for an older receipt too, with
    // nLastDaysAgo at 1, so a caller looks at bHasLast first.
    status.bHasLast = day == today || day == DayBefore(now);
    status.nLastDaysAgo = day == today ? 0 : 1;
    status.wLastHour = port.last.wHour;
    status.wLastMinute = port.last.wMinute;
    status.lastOutcome = port.lastOutcome;
    status.dwLastCode = port.dwLastCode;
  }
  if (port.bRunning) {
    const ULONGLONG since = port.nRunningSince;
    const ULONGLONG ticks = Ticks(now);
    // A clock put back reads as a sender that has just started.
    status.nSenderMinutes = ticks > since ? static_cast<int>((ticks - since) / kTicksPerMinute) : 0;
  }
  // The first test that holds wins: a port whose sender cannot be started and whose folder is
  // unreachable reads as kSenderRetrying. Without a sender nSenderMinutes is -1, and one running
  // for 40 seconds gives 0; both are below kSenderShownAfterMinutes and read as kScanning.
  if (!m_bRunning) {
    status.condition = PortCondition::kStopped;
  } else if (!port.bScanned) {
    status.condition = PortCondition::kNotScanned;
  } else if (port.bRetrying) {
    status.condition = PortCondition::kSenderRetrying;
  } else if (port.bNotPresent) {
    status.condition = PortCondition::kNotPresent;
  } else if (port.bUnreachable) {
    status.condition = PortCondition::kFolderUnreachable;
  } else if (status.nSenderMinutes >= kSenderShownAfterMinutes) {
    status.condition = PortCondition::kSenderRunning;
  } else {
    status.condition = PortCondition::kScanning;
  }
  return status;
}

// Does not look at whether scanning runs: counts outlast EndRun, so the totals stay after a Stop.
StatusTotals CPortStatusBoard::Totals() const {
  const unsigned today = DayOf(m_clock());
  StatusTotals totals;
  std::lock_guard<std::mutex> lock(m_lock);
  for (const Port& port : m_ports) {
    // A port with no note yet today still holds an earlier day's counts, which must not be added.
    if (port.nDay != today) continue;
    totals.nPrinted += port.nPrinted;
    totals.nFailed += port.nFailed;
  }
  return totals;
}

// A log target without a board is accepted and nothing is noted. Silenced is asked at each call,
// so a worker silenced midway stops changing the counts of a port that a newer worker may have
// taken over.
void NoteOutcome(const LogTarget& log, ReceiptOutcome outcome, DWORD code) {
  if (log.pBoard && !log.Silenced()) log.pBoard->NoteOutcome(log.nPort, outcome, code);
}

void NoteSenderRunning(const LogTarget& log) {
  if (log.pBoard && !log.Silenced()) log.pBoard->NoteSenderRunning(log.nPort);
}

void NoteSenderNotStarted(const LogTarget& log) {
  if (log.pBoard && !log.Silenced()) log.pBoard->NoteSenderNotStarted(log.nPort);
}

void NoteFolders(const LogTarget& log, bool allReachable) {
  if (log.pBoard && !log.Silenced()) log.pBoard->NoteFolders(log.nPort, allReachable);
}
