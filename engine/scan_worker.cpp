// The scan worker's cycle.
#include "engine/scan_worker.h"

#include "engine/carried_receipts.h"
#include "engine/engine_globals.h"
#include "engine/folder_pass.h"
#include "engine/folder_watch.h"
#include "engine/scan_path.h"
#include "engine/scan_job.h"
#include "engine/sender_run.h"

namespace {

// Waits for a sender the port carries, as for one this worker started: the stop ends the wait.
CarryWork CarryWorkOf(ScanJob& job) {
  CarryWork work;
  work.pLedger = &job.state.Ledger();
  work.pOwner = job.state.Owner();
  work.log = job.Log();
  const HANDLE stop = job.state.StopEvent();
  work.waitForSender = [stop](HANDLE process) {
    DWORD sysError = 0;
    bool stopped = false;
    WaitForSender(process, &sysError, stop, &stopped);
    return !stopped;
  };
  return work;
}

}  // namespace

DWORD WINAPI ScanThreadProc(LPVOID pScanJob) {
  ScanJob& job = *static_cast<ScanJob*>(pScanJob);
  const LogTarget log = job.Log();
  if (!job.bFinishOnly) {
    if (job.state.StopRequested()) return kWorkerEnded;
    LONG idle = 0;
    g_bScanning.compare_exchange_strong(idle, 1);
    LogEvent(log, "Scanning started\r\n", kLogNavy);
  }
  const CarryWork carry = CarryWorkOf(job);
  const std::vector<std::string> pieces = SplitPaths(job.szPaths);
  CFolderWatch watch(WatchedFoldersOf(pieces), job.watch, kScanCycleMs);
  std::vector<bool> due;
  for (;;) {
    const CarryResult carried = FinishCarried(job.nPort, carry);
    job.state.looks.Prune(GetTickCount());
    if (carried == CarryResult::kStopped) break;
    const bool done = job.bFinishOnly ? carried == CarryResult::kNoneLeft : g_bScanning.load() == 0;
    // What could not be filed is tried again every cycle.
    const DWORD retryMs = carried == CarryResult::kSomeLeft ? kScanCycleMs : INFINITE;
    if (done || !watch.Wait(job.state.StopEvent(), retryMs, due)) break;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!due[i]) continue;
      job.state.nWaiting = 0;
      const PassResult result = ProcessPathSpec(pieces[i].c_str(), log, job.state);
      // A file not quiet yet, or held by its writer, is looked at again soon: a writer closing its
      // file wakes no notification under every system.
      if (job.state.nWaiting) watch.ListSoon(i);
      if (result == PassResult::kSenderMissing) return kWorkerSenderMissing;
      if (result == PassResult::kStopped) return kWorkerEnded;
    }
  }
  return kWorkerEnded;
}
