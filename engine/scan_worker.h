// ScanThreadProc: one scan worker, which runs a pass over each of its job's paths every cycle.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ScanJob;

// Thread exit codes of a worker.
constexpr DWORD kWorkerEnded = 0;

// The pause before each cycle of passes.
constexpr DWORD kScanCycleMs = 500;

// The worker; its argument is its ScanJob, which run control owns and keeps until the thread has
// ended. Sets g_bScanning and logs "Scanning started", then until the stop event or the flag's
// clearing: finish what the port carries, wait (500 ms before the first cycle, then until a
// folder changes or is due), one pass per path that is due.
DWORD WINAPI ScanThreadProc(LPVOID pScanJob);

// The job's scan paths as its worker lists them: a relative one taken against the server's folder.
std::vector<std::string> ResolvedScanPaths(const ScanJob& job);
