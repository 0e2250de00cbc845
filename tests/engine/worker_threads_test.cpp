// Stopping worker threads: Stop waits for each worker's work to end, not for its thread to leave.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/receipt_ledger.h"
#include "engine/worker_threads.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// A stand-in worker: at its run's stop it ends its work as a scan worker does, or never does, and
// its thread then stays until told to leave.
struct StandIn {
  ScanJob* job = nullptr;
  bool endsItsWork = true;
  CHandle leave{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
};

DWORD WINAPI StandInProc(LPVOID parameter) {
  const StandIn& standIn = *static_cast<StandIn*>(parameter);
  WaitForSingleObject(standIn.job->run->hStop.Get(), INFINITE);
  if (standIn.endsItsWork) SayWorkEnded(*standIn.job, standIn.job->pEndedSignal);
  WaitForSingleObject(standIn.leave.Get(), INFINITE);
  return 0;
}

class WorkerThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    auto run = std::make_shared<ScanRun>();
    run->hStop.Attach(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    run->pLedger = std::make_shared<CReceiptLedger>(m_dir / "journal");
    m_run = run;
    if (m_withSignal) m_ended = std::make_shared<const CHandle>(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    m_workers.reserve(16);
  }

  void TearDown() override {
    for (auto& standIn : m_standIns) SetEvent(standIn->leave.Get());
    for (WorkerThread& worker : m_workers) WaitForSingleObject(worker.hThread.Get(), 10000);
  }

  // leavesAtOnce: its thread leaves as soon as its work has ended.
  WorkerThread* Launch(bool endsItsWork, bool leavesAtOnce) {
    m_workers.emplace_back();
    WorkerThread& worker = m_workers.back();
    worker.job = std::make_unique<ScanJob>(m_run);
    worker.job->pEndedSignal = m_ended;
    m_standIns.push_back(std::make_unique<StandIn>());
    StandIn& standIn = *m_standIns.back();
    standIn.job = worker.job.get();
    standIn.endsItsWork = endsItsWork;
    if (leavesAtOnce) SetEvent(standIn.leave.Get());
    worker.hThread.Attach(CreateThread(nullptr, 0, &StandInProc, &standIn, 0, nullptr));
    EXPECT_TRUE(worker.hThread.IsValid());
    return &worker;
  }

  HANDLE Ended() const { return m_ended ? m_ended->Get() : nullptr; }

  // Whether the workers have the signal to wake Stop, or Stop waits for their threads.
  bool m_withSignal = true;
  TempDir m_dir;
  std::shared_ptr<const ScanRun> m_run;
  std::shared_ptr<const CHandle> m_ended;
  std::vector<std::unique_ptr<StandIn>> m_standIns;
  std::vector<WorkerThread> m_workers;
};

class WorkersWithOrWithoutSignal : public WorkerThreads, public ::testing::WithParamInterface<bool> {
 protected:
  WorkersWithOrWithoutSignal() { m_withSignal = GetParam(); }
};

TEST_F(WorkerThreads, StopReturnsOnceEveryWorkerEndedItsWorkWhileTheirThreadsAreStillThere) {
  std::vector<WorkerThread*> workers;
  for (int i = 0; i < 8; ++i) workers.push_back(Launch(true, false));
  EXPECT_TRUE(StopWorkerThreads(workers, Ended(), GetTickCount() + 10000).empty());
  for (const WorkerThread* worker : workers) {
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(worker->hThread.Get(), 0))
        << "a stand-in's thread stays until it is told to leave";
  }
}

TEST_P(WorkersWithOrWithoutSignal, AWorkerThatNeverEndsItsWorkIsReturnedAtTheDeadlineAndTheOthersAreNot) {
  // Without the signal a worker's end is known by its thread's.
  const bool leaveAtOnce = !m_withSignal;
  WorkerThread* ending = Launch(true, leaveAtOnce);
  WorkerThread* held = Launch(false, false);
  WorkerThread* alsoEnding = Launch(true, leaveAtOnce);
  const DWORD before = GetTickCount();
  const std::vector<WorkerThread*> atWork = StopWorkerThreads({ending, held, alsoEnding}, Ended(), before + 300);
  EXPECT_EQ(std::vector<WorkerThread*>{held}, atWork);
  // The held one was waited for until the deadline and the cancel's grace period after it.
  EXPECT_GE(GetTickCount() - before, 300 + kCancelGraceMs);
}

INSTANTIATE_TEST_SUITE_P(EndedSignal, WorkersWithOrWithoutSignal, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Signalled" : "ThreadEnds"; });

}  // namespace
