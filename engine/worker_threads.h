// The threads of the scan workers: started, waited for within the grace period, and left behind
// when a call that does not return holds one up. A worker is never ended by force: that could
// leave a lock it held (the heap's, a queue's) held for ever, and every other thread would wait.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "engine/scan_job.h"
#include "classlib/scoped_handle.h"

struct WorkerThread {
  CHandle hThread;
  std::unique_ptr<ScanJob> job;
};

// The last thing a worker does with its job: says it has ended its work, then wakes whoever waits
// for that. ended: the job's pEndedSignal, copied by the worker before, as the job may be freed as
// soon as the flag is set.
void SayWorkEnded(ScanJob& job, const std::shared_ptr<const CHandle>& ended);

// How long a worker whose blocked call was broken gets to end after the grace period.
constexpr DWORD kCancelGraceMs = 500;

// Starts the job's thread; false (the job still in `job`) when it cannot be created.
bool StartWorkerThread(std::unique_ptr<ScanJob>& job, WorkerThread& worker);

// Signals each worker's stop and waits until each has ended its work (its job's bEnded), carrying
// out the messages other threads send to this one meanwhile; ended: the workers' pEndedSignal,
// or null to look every few milliseconds. The threads themselves may still be on their way out.
// A worker still at work at the deadline has its blocked call broken where the system can, and
// kCancelGraceMs more. Returns those still at work.
std::vector<WorkerThread*> StopWorkerThreads(const std::vector<WorkerThread*>& workers, HANDLE ended, DWORD deadline);

// Breaks a call the thread is blocked in (a share that does not answer); false where the system
// cannot (before Windows Vista) or there was none.
bool CancelBlockedCall(HANDLE thread);
