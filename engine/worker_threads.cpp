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

}  // namespace

bool StartWorkerThread(std::unique_ptr<ScanJob>& job, WorkerThread& worker) {
  const HANDLE thread = CreateThread(nullptr, kWorkerStackBytes, &ScanThreadProc, job.get(),
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return false;
  worker.hThread.Attach(thread);
  worker.job = std::move(job);
  return true;
}

bool CancelBlockedCall(HANDLE thread) {
  const auto cancel = g_cancelSynchronousIo.Get();
  return cancel && cancel(thread);
}

std::vector<WorkerThread*> StopWorkerThreads(const std::vector<WorkerThread*>& workers, DWORD deadline) {
  std::vector<HANDLE> threads;
  for (WorkerThread* worker : workers) {
    SetEvent(worker->job->run->hStop.Get());
    threads.push_back(worker->hThread.Get());
  }
  std::vector<HANDLE> running = WaitHandlingSentMessages(threads, RemainingUntil(deadline));
  if (!running.empty()) {
    for (HANDLE thread : running) CancelBlockedCall(thread);
    running = WaitHandlingSentMessages(running, kCancelGraceMs);
  }
  std::vector<WorkerThread*> stuck;
  for (WorkerThread* worker : workers) {
    if (std::find(running.begin(), running.end(), worker->hThread.Get()) != running.end()) stuck.push_back(worker);
  }
  return stuck;
}
