// Worker threads: created with a small stack, stopped by their run's event, never terminated.
#include "engine/worker_threads.h"

#include <algorithm>

#include "classlib/late_bound.h"
#include "engine/message_pump.h"
#include "engine/scan_worker.h"

namespace {

// A worker needs little stack; 256 of them with the default reservation would take a quarter of
// a 32-bit process's address space.
constexpr SIZE_T kWorkerStackBytes = 256 * 1024;

// Windows Vista and later: where it is missing, a worker held in a call is left behind.
const CLateBound<BOOL(WINAPI*)(HANDLE thread)> g_cancelSynchronousIo("kernel32.dll", "CancelSynchronousIo");

// Waits until each worker has said it ended, or the deadline; returns those that have not. Not the
// threads' handles: Wine takes longer to end a thread than the thread takes to end its work.
std::vector<WorkerThread*> WaitForEnds(std::vector<WorkerThread*> workers, HANDLE ended, DWORD deadline) {
  for (;;) {
    workers.erase(std::remove_if(workers.begin(), workers.end(),
                                 [](const WorkerThread* worker) { return worker->job->bEnded.load(); }),
                  workers.end());
    const DWORD left = RemainingUntil(deadline);
    if (workers.empty() || left == 0) return workers;
    if (ended) {
      WaitHandlingSentMessages({ended}, left);
    } else {
      // Without the signal: the threads' own ends, which come later.
      std::vector<HANDLE> threads;
      for (const WorkerThread* worker : workers) threads.push_back(worker->hThread.Get());
      const std::vector<HANDLE> running = WaitHandlingSentMessages(threads, left);
      workers.erase(std::remove_if(workers.begin(), workers.end(),
                                   [&](const WorkerThread* worker) {
                                     return std::find(running.begin(), running.end(), worker->hThread.Get()) ==
                                            running.end();
                                   }),
                    workers.end());
    }
  }
}

}  // namespace

bool StartWorkerThread(std::unique_ptr<ScanJob>& job, WorkerThread& worker) {
  const HANDLE thread = CreateThread(nullptr, kWorkerStackBytes, &ScanThreadProc, job.get(),
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return false;
  worker.hThread.Attach(thread);
  worker.job = std::move(job);
  return true;
}

void SayWorkEnded(ScanJob& job, const std::shared_ptr<const CHandle>& ended) {
  job.bEnded = true;
  // The job is not touched after this: Stop may have freed it.
  if (ended) SetEvent(ended->Get());
}

bool CancelBlockedCall(HANDLE thread) {
  const auto cancel = g_cancelSynchronousIo.Get();
  return cancel && cancel(thread);
}

std::vector<WorkerThread*> StopWorkerThreads(const std::vector<WorkerThread*>& workers, HANDLE ended, DWORD deadline) {
  // Workers of one Start share its stop: set once, as every set after the first would queue behind
  // the workers it woke.
  HANDLE lastStop = nullptr;
  for (WorkerThread* worker : workers) {
    const HANDLE stop = worker->job->run->hStop.Get();
    if (stop != lastStop) SetEvent(stop);
    lastStop = stop;
  }
  std::vector<WorkerThread*> atWork = WaitForEnds(workers, ended, deadline);
  if (!atWork.empty()) {
    for (WorkerThread* worker : atWork) CancelBlockedCall(worker->hThread.Get());
    atWork = WaitForEnds(atWork, ended, GetTickCount() + kCancelGraceMs);
  }
  return atWork;
}
