// ProcessPathSpec: one folder dispatch pass, the unit of work of a scan worker.
#pragma once

#include <windows.h>

#include "engine/receipt_send.h"
#include "engine/worker_state.h"

class CLogFile;

// Finds every file the scan path names (never in subfolders) and sends each, in the order the
// file system lists them: claimed files, files still being written (open without sharing) and
// receipts not yet filed are left for later. The stop is looked at before every entry, so a
// folder of many files on a slow share does not hold up a Stop.
PassResult ProcessPathSpec(const char* pszScanPath, int nPort, HWND pLogView, CLogFile* pLogFile, bool bBalloon,
                           CWorkerState& state);
// The same for a worker's log target.
PassResult ProcessPathSpec(const char* pszScanPath, const LogTarget& log, CWorkerState& state);
