// RunSender and its parts; the busy count that drives the tray animation is kept under g_csLog.
#include "engine/sender_run.h"

#include "engine/engine_globals.h"
#include "engine/sender_contract.h"

namespace {

// Counts one sender being waited for; the first starts the tray animation, the last stops it.
class CSenderBusy {
 public:
  CSenderBusy() {
    CLogLockGuard lock;
    if (g_nSendersRunning == 0 && g_pTray) g_pTray->Animate(1000, -1);
    ++g_nSendersRunning;
  }
  ~CSenderBusy() {
    CLogLockGuard lock;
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
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    *pdwSysError = GetLastError();
    return false;
  }
  CloseHandle(process.hThread);
  pProcess->Attach(process.hProcess);
  *pdwSysError = 0;
  return true;
}

DWORD WaitForSender(HANDLE hProcess, DWORD* pdwSysError, HANDLE hStop, bool* pbStopped) {
  *pdwSysError = 0;
  *pbStopped = false;
  {
    CSenderBusy busy;
    if (hStop) {
      const HANDLE waits[] = {hProcess, hStop};
      if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        *pbStopped = true;
        *pdwSysError = ERROR_OPERATION_ABORTED;
        return 0;
      }
    } else {
      WaitForSingleObject(hProcess, INFINITE);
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
