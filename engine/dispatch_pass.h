// ProcessPathSpec: one folder dispatch pass, the unit of work of a scan worker.
#pragma once

#include <windows.h>

#include "engine/worker_state.h"

class CLogFile;

enum class PassResult {
  kCompleted,      // the search is exhausted
  kSenderMissing,  // the sender could not be started: the worker ends with exit code 2
  kStopped,        // the stop event came; a sender still running is in state.pending
};

// Finds every file the scan path names (never in subfolders), sends each through the sender,
// logs what happens and files it into done\ or error\ of its folder. Files claimed by a worker,
// still being written (open without sharing), or already sent and not filed are left for later.
PassResult ProcessPathSpec(const char* pszScanPath, int nPort, HWND pLogView, CLogFile* pLogFile, bool bBalloon,
                           CWorkerState& state);
