// The scan worker's cycle.
#include "engine/scan_worker.h"

#include "engine/activity_log.h"
#include "engine/dispatch_pass.h"
#include "engine/engine_globals.h"
#include "engine/folder_watch.h"
#include "engine/scan_job.h"
#include "engine/send_outcome.h"

std::vector<std::string> SplitPaths(const char* paths) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char* p = paths;; ++p) {
    if (*p == ';' || *p == '\0') {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece += *p;
    }
  }
  return pieces;
}

DWORD WINAPI ScanThreadProc(LPVOID pScanJob) {
  ScanJob& job = *static_cast<ScanJob*>(pScanJob);
  const LogTarget log{job.nPort, job.pLogView, job.pLogFile, job.bBalloon};
  if (!job.bFinishOnly) {
    if (job.state.StopRequested()) return kWorkerEnded;
    LONG idle = 0;
    g_bScanning.compare_exchange_strong(idle, 1);
    LogEvent("Scanning started\r\n", job.nPort, job.pLogView, job.pLogFile, kLogNavy, true);
  }
  if (!FinishPendingSends(log, job.state)) return kWorkerEnded;

  const std::vector<std::string> pieces = SplitPaths(job.szPaths);
  CFolderWatch watch(WatchedFoldersOf(pieces), job.watch, kScanCycleMs);
  std::vector<bool> due;
  for (;;) {
    const bool done = job.bFinishOnly ? job.state.unfiled.empty() : g_bScanning.load() == 0;
    // Files sent and not yet filed are retried every cycle.
    const DWORD retryMs = job.state.unfiled.empty() ? INFINITE : kScanCycleMs;
    if (done || !watch.Wait(job.state.StopEvent(), retryMs, due)) break;
    RetryUnfiled(log, job.state);
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!due[i]) continue;
      job.state.nHeldOpen = job.state.nTaken = 0;
      const PassResult result =
          ProcessPathSpec(pieces[i].c_str(), job.nPort, job.pLogView, job.pLogFile, job.bBalloon, job.state);
      // A writer closing its file wakes no notification under every system: looked at again soon.
      if (job.state.nHeldOpen) watch.ListSoon(i);
      watch.Listed(i, job.state.unreachable.count(pieces[i]) == 0, job.state.nTaken > 0);
      if (result == PassResult::kSenderMissing) return kWorkerSenderMissing;
      if (result == PassResult::kStopped) return kWorkerEnded;
    }
  }
  return kWorkerEnded;
}
