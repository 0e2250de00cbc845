// The scan worker's cycle.
#include "engine/scan_worker.h"

#include <utility>

#include "engine/carried_receipts.h"
#include "engine/engine_globals.h"
#include "engine/folder_pass.h"
#include "engine/folder_watch.h"
#include "engine/scan_path.h"
#include "engine/scan_job.h"
#include "engine/sender_run.h"
#include "engine/worker_threads.h"

namespace {

// Waits for a sender the port carries, as for one this worker started: the stop ends the wait,
// a long run is said.
CarryWork CarryWorkOf(ScanJob& job) {
  CarryWork work;
  work.pLedger = &job.state.Ledger();
  work.pOwner = job.state.Owner();
  work.log = job.Log();
  const HANDLE stop = job.state.StopEvent();
  const DWORD longMs = job.state.nLongSenderMs;
  const LogTarget log = work.log;
  work.waitForSender = [stop, longMs, log](Receipt& receipt) {
    DWORD sysError = 0;
    bool stopped = false;
    LongRun longRun;
    longRun.nAfterMs = longMs;
    longRun.say = [&log, &receipt] { SayLongRun(log.ForPort(receipt.file.nPort), receipt); };
    WaitForSender(receipt.hProcess.Get(), &sysError, stop, &stopped, &longRun);
    return !stopped;
  };
  return work;
}

}  // namespace

std::vector<std::string> ResolvedScanPaths(const ScanJob& job) {
  // A relative path names a folder beside the server, never the process's current directory
  // (which a file dialog may change).
  std::vector<std::string> pieces = SplitPaths(job.szPaths);
  for (std::string& piece : pieces) piece = ResolveScanPath(piece, job.run->strServerFolder);
  return pieces;
}

namespace {

void RunScanJob(ScanJob& job) {
  const LogTarget log = job.Log();
  if (!job.bFinishOnly) {
    if (job.state.StopRequested()) return;
    LONG idle = 0;
    g_bScanning.compare_exchange_strong(idle, 1);
    LogEvent(log, "Scanning started\r\n", kLogNavy);
    job.bPrinting = true;
  }
  const CarryWork carry = CarryWorkOf(job);
  const std::vector<std::string> pieces = ResolvedScanPaths(job);
  CFolderWatch watch(WatchedFoldersOf(pieces), job.watch, kScanCycleMs, std::move(job.notifications));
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
      job.state.nWaiting = job.state.nTaken = 0;
      const PassResult result = ProcessPathSpec(pieces[i].c_str(), log, job.state);
      // A file not quiet yet, or held by its writer, is looked at again soon: a writer closing its
      // file wakes no notification under every system.
      if (job.state.nWaiting) watch.ListSoon(i);
      watch.Listed(i, job.state.unreachable.count(pieces[i]) == 0, job.state.nTaken > 0);
      if (result == PassResult::kStopped) return;
      if (result == PassResult::kSenderMissing) {
        // The file stays; the start is tried again after a pause, and the port counts as not
        // printing meanwhile.
        job.bPrinting = false;
        if (WaitForSingleObject(job.state.StopEvent(), job.state.senderTrouble.PauseMs()) == WAIT_OBJECT_0) return;
        job.bPrinting = true;
        watch.ListSoon(i);
        break;
      }
    }
  }
}

}  // namespace

DWORD WINAPI ScanThreadProc(LPVOID pScanJob) {
  ScanJob& job = *static_cast<ScanJob*>(pScanJob);
  const std::shared_ptr<const CHandle> ended = job.pEndedSignal;
  RunScanJob(job);
  job.bPrinting = false;
  SayWorkEnded(job, ended);
  return kWorkerEnded;
}
