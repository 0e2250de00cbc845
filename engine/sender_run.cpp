// RunSender and its parts; the busy count that drives the tray animation has a lock of its own.
#include "engine/sender_run.h"

#include <mutex>

#include "engine/engine_globals.h"
#include "engine/sender_contract.h"

namespace {

constexpr int kStartAttempts = 3;
constexpr DWORD kStartRetryMs = 100;

// Guards g_nSendersRunning and keeps the animation's starts and stops in the count's order. Not
// the log lock: a worker whose log write hangs (a log file on a share) must never keep another
// worker from waiting for its sender. Held only for a count and a queued tray call.
std::mutex g_busyLock;

// Counts one sender being waited for; the first starts the tray animation, the last stops it.
class CSenderBusy {
 public:
  CSenderBusy() {
    std::lock_guard<std::mutex> lock(g_busyLock);
    if (g_nSendersRunning == 0 && g_pTray) g_pTray->Animate(1000, -1);
    ++g_nSendersRunning;
  }
  ~CSenderBusy() {
    std::lock_guard<std::mutex> lock(g_busyLock);
    if (g_nSendersRunning > 0) --g_nSendersRunning;
    if (g_nSendersRunning == 0 && g_pTray) g_pTray->StopAnimation();
  }
  CSenderBusy(const CSenderBusy&) = delete;
  CSenderBusy& operator=(const CSenderBusy&) = delete;
};

}  // namespace

bool StartSender(char* commandLine, CHandle* pProcess, DWORD* pdwSysError) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  // Shown where it was, but never activated: the cashier's keystrokes stay with the till.
  startup.wShowWindow = SW_SHOWNOACTIVATE;
  PROCESS_INFORMATION process = {};
  // A start can fail for a moment (seen under load: "Internal error"), and a failed start ends the
  // port's worker until the next Start. Nothing has run when it fails, so trying again cannot print
  // twice; a sender that is missing fails every time and is said as before.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) break;
    *pdwSysError = GetLastError();
    const bool missing = *pdwSysError == ERROR_FILE_NOT_FOUND || *pdwSysError == ERROR_PATH_NOT_FOUND;
    if (missing || attempt == kStartAttempts) return false;
    Sleep(kStartRetryMs);
  }
  CloseHandle(process.hThread);
  pProcess->Attach(process.hProcess);
  *pdwSysError = 0;
  return true;
}

namespace {

constexpr DWORD kPollMs = 50;

// Waits until the process ends or hStop (may be null) is signalled; true when stopped first.
// Should the wait itself fail, the process is asked until it has ended: a sender read as
// "ended" while it still prints would have its file moved away under it.
bool WaitForEndOrStop(HANDLE hProcess, HANDLE hStop, const LongRun* longRun) {
  const HANDLE waits[] = {hProcess, hStop};
  DWORD result = WaitForMultipleObjects(hStop ? 2 : 1, waits, FALSE, longRun ? longRun->nAfterMs : INFINITE);
  if (result == WAIT_TIMEOUT) {
    if (longRun->say) longRun->say();
    result = WaitForMultipleObjects(hStop ? 2 : 1, waits, FALSE, INFINITE);
  }
  if (result == WAIT_OBJECT_0) return false;
  if (result == WAIT_OBJECT_0 + 1) return true;
  for (;;) {
    DWORD code = 0;
    if (!GetExitCodeProcess(hProcess, &code) || code != STILL_ACTIVE) return false;
    if (hStop && WaitForSingleObject(hStop, kPollMs) == WAIT_OBJECT_0) return true;
    if (!hStop) Sleep(kPollMs);
  }
}

}  // namespace

DWORD WaitForSender(HANDLE hProcess, DWORD* pdwSysError, HANDLE hStop, bool* pbStopped, const LongRun* longRun) {
  *pdwSysError = 0;
  *pbStopped = false;
  {
    CSenderBusy busy;
    if (WaitForEndOrStop(hProcess, hStop, longRun)) {
      *pbStopped = true;
      *pdwSysError = ERROR_OPERATION_ABORTED;
      return 0;
    }
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(hProcess, &code)) {
    *pdwSysError = GetLastError();
    return kExitCodeUnreadable;
  }
  return code;
}

DWORD RunSender(char* commandLine, DWORD* pdwSysError, HANDLE hStop, CHandle* pStillRunning) {
  CHandle process;
  if (!StartSender(commandLine, &process, pdwSysError)) return kSenderNotStarted;
  bool stopped = false;
  const DWORD code = WaitForSender(process.Get(), pdwSysError, hStop, &stopped);
  if (stopped && pStillRunning) *pStillRunning = std::move(process);
  return code;
}
