// Running the sender for one file: start it, wait for it (or for a stop), read its exit code,
// and keep the tray icon animated while any sender is being waited for.
#pragma once

#include <windows.h>

#include <functional>

#include "classlib/scoped_handle.h"

// What to do when a sender runs for long (a dialog of its own behind a till that stays on top):
// say() once, after afterMs, and go on waiting.
struct LongRun {
  DWORD nAfterMs = INFINITE;
  std::function<void()> say;
};

// Starts a command line as the sender: window shown normally, handles inherited, the server's
// environment and current directory. False, with *pdwSysError set, when it cannot be started.
bool StartSender(char* commandLine, CHandle* pProcess, DWORD* pdwSysError);

// Waits until the sender ends or hStop (may be null) is signalled, with the tray busy meanwhile.
// Ended: returns its exit code with *pdwSysError 0, or kExitCodeUnreadable with the system's error.
// Stopped first: *pbStopped is set, the sender runs on and the caller still owns its handle.
DWORD WaitForSender(HANDLE hProcess, DWORD* pdwSysError, HANDLE hStop, bool* pbStopped, const LongRun* longRun = nullptr);

// StartSender and WaitForSender: kSenderNotStarted with the system's error when it cannot be
// started. When hStop is signalled first, the running sender's process handle is moved into
// *pStillRunning and 0 is returned with *pdwSysError ERROR_OPERATION_ABORTED.
DWORD RunSender(char* commandLine, DWORD* pdwSysError, HANDLE hStop = nullptr, CHandle* pStillRunning = nullptr);
