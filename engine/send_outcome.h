// After a sender ends: the outcome's log lines and balloon, and the filing of the file into
// done\ or error\; also the files and senders a worker carries from cycle to cycle.
#pragma once

#include <windows.h>

#include "engine/worker_state.h"

class CLogFile;

// Where one worker's log lines and balloons go.
struct LogTarget {
  int nPort = 0;
  HWND pLogView = nullptr;
  CLogFile* pLogFile = nullptr;
  bool bBalloon = false;
};

// Shows a failure in a tray balloon when the job asked for balloons and there is a tray.
void ShowErrorBalloon(const LogTarget& log, const char* text);

// Logs the outcome of one sender run (code and system error as RunSender gives them) and files
// the file: done\ for 0, error\ for every other code. A file that changed meanwhile is not filed
// (it is a new receipt); one that cannot be filed stays, with one red line, and is kept in
// state.unfiled. Returns false for kSenderNotStarted: the file
// stays where it is, its claim is released, and the worker must end.
bool ConcludeSend(const LogTarget& log, SentFile file, DWORD code, DWORD sysError, CWorkerState& state);

// Tries again, silently, to file what this worker sent but could not file. A file that is
// positively gone, or changed (a new receipt under the old name), is forgotten and its claim
// released; one that cannot be looked at now (a share away) is kept. A send that was cut off by
// the server's end is said once, in red, before its file goes to error\.
void RetryUnfiled(const LogTarget& log, CWorkerState& state);

// Waits for the senders handed over by a stopped worker of this port, then logs and files each.
// False when stopped again first; the senders not yet ended stay in state.pending.
bool FinishPendingSends(const LogTarget& log, CWorkerState& state);
