// CRunControl: workers are created by Start and ended cooperatively by Stop; what a stopped
// worker still carries goes to the next worker of its port.
#include "engine/run_control.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/send_claims.h"
#include "engine/message_pump.h"
#include "engine/scan_worker.h"
#include "engine/send_outcome.h"
#include "engine/sender_contract.h"
#include "engine/system_error.h"
#include "settings/com_ports.h"
#include "settings/settings_paths.h"

namespace {

// A worker needs little stack; 256 of them with the default reservation would take a quarter of
// a 32-bit process's address space.
constexpr SIZE_T kWorkerStackBytes = 256 * 1024;

DWORD RemainingUntil(DWORD deadline) {
  const DWORD now = GetTickCount();
  return static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
}

template <class Item>
void MoveWherePort(std::vector<Item>& from, std::vector<Item>& to, int nPort) {
  for (auto it = from.begin(); it != from.end();) {
    if (it->file.nPort == nPort) {
      to.push_back(std::move(*it));
      it = from.erase(it);
    } else {
      ++it;
    }
  }
}

template <class Item>
void MoveAll(std::vector<Item>& from, std::vector<Item>& to) {
  for (Item& item : from) to.push_back(std::move(item));
  from.clear();
}

// A line of run control's own, without a port.
void LogRed(const std::string& message, CLogFile* pLogFile) {
  LogEvent(message.c_str(), 0, g_pLogView, pLogFile, kLogRed, false);
}

std::string SystemReason(DWORD error) {
  char reason[kMessageRoom] = "";
  FormatSystemError(error, reason, sizeof(reason));
  return reason;
}

// Sets a flag for one scope.
class CTransition {
 public:
  explicit CTransition(bool& flag) : m_flag(flag) { m_flag = true; }
  ~CTransition() { m_flag = false; }
  CTransition(const CTransition&) = delete;
  CTransition& operator=(const CTransition&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

std::string JournalPathBesideExe() {
  const std::string ini = IniPathForExecutable(RunningExecutablePath().c_str());
  return ini.substr(0, ini.size() - 4) + ".journal";
}

CRunControl::CRunControl(std::string journalPath)
    : m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_pJournal(std::make_unique<CReceiptJournal>(std::move(journalPath))) {}

CRunControl::~CRunControl() { EndScanning(); }

RunState CRunControl::GetState() const {
  if (m_state == RunState::kStarting && g_bScanning.load() != 0) return RunState::kScanning;
  return m_state;
}

void CRunControl::OnStart(const StartRequest& request) {
  if (m_bInTransition || m_state != RunState::kIdle || g_bScanning.load() != 0) return;
  m_bStopPending = false;
  {
    CTransition transition(m_bInTransition);
    if (request.showLogPage) request.showLogPage();
    // Finishers of an earlier Start end first: their ports may have rows now.
    if (!m_finishers.empty()) EndWorkers(GetTickCount() + kStopGraceMs);
    InitScanning(request.strSenderPath);
    OpenLogFile(request.strLogFile);
    // An unplugged adapter is not dropped silently.
    for (const int nPort : request.absentPorts)
      LogEvent("not scanned: port not present\r\n", nPort, g_pLogView, m_pLogFile.get(), kLogRed, true);
    if (!m_hStop) m_hStop.Attach(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!m_hStop) {
      // Without it no worker could be told to stop: none is started.
      LogRed("Cannot start scanning: " + SystemReason(GetLastError()), m_pLogFile.get());
      return;
    }
    ResetEvent(m_hStop.Get());
    CheckJournal();
    AdoptOrphans();

    bool started = false;
    const size_t rows = std::min(request.rows.size(), static_cast<size_t>(kMaxJobs));
    for (size_t i = 0; i < rows; ++i) {
      const JobRow& row = request.rows[i];
      std::unique_ptr<ScanJob> job = MakeJob(ParseComNumber(row.label.c_str()), request.bBalloon);
      std::snprintf(job->szPaths, sizeof(job->szPaths), "%s", row.paths.c_str());
      HandTo(*job);
      started = Launch(std::move(job), m_hScanThreads[i]) || started;
    }
    LaunchFinishers(request.bBalloon);
    if (started) m_state = RunState::kStarting;
  }
  if (std::exchange(m_bStopPending, false)) OnStop();
}

void CRunControl::OnStop() {
  if (m_bInTransition) {
    m_bStopPending = true;
    return;
  }
  if (m_state != RunState::kStarting) return;
  CTransition transition(m_bInTransition);
  m_state = RunState::kStopping;
  EndWorkers(GetTickCount() + kStopGraceMs);
  DestroyLogLock();
  m_pLogFile.reset();
  m_state = RunState::kIdle;
}

void CRunControl::OnRestart(const StartRequest& request) {
  OnStop();
  OnStart(request);
}

void CRunControl::EndScanning() {
  const DWORD deadline = GetTickCount() + kStopGraceMs;
  CTransition transition(m_bInTransition);
  m_bStopPending = false;
  m_state = RunState::kStopping;
  if (HasWorkers()) EndWorkers(deadline);
  if (!m_handedOverSends.empty() || !m_handedOverUnfiled.empty()) {
    // No worker is left; this thread files what ended in time, with the log's own lock.
    CreateLogLock();
    std::vector<HANDLE> processes;
    for (const PendingSend& pending : m_handedOverSends) processes.push_back(pending.hProcess.Get());
    WaitHandlingSentMessages(processes, RemainingUntil(deadline));
    CWorkerState state(nullptr, m_claims);
    state.pJournal = m_pJournal.get();
    MoveAll(m_handedOverUnfiled, state.unfiled);
    RetryUnfiled(LogTarget{0, g_pLogView, m_pLogFile.get(), false}, state);
    for (PendingSend& pending : m_handedOverSends) {
      if (WaitForSingleObject(pending.hProcess.Get(), 0) != WAIT_OBJECT_0) continue;
      DWORD code = 0;
      DWORD sysError = 0;
      if (!GetExitCodeProcess(pending.hProcess.Get(), &code)) {
        sysError = GetLastError();
        code = kExitCodeUnreadable;
      }
      const LogTarget log{pending.file.nPort, g_pLogView, m_pLogFile.get(), false};
      ConcludeSend(log, std::move(pending.file), code, sysError, state);
    }
    // A sender still running is left to finish; its file stays in the watched folder, and its
    // send stays open in the journal: the next start files it as an interrupted print.
    m_handedOverSends.clear();
    m_handedOverUnfiled.clear();
  }
  DestroyLogLock();
  m_pLogFile.reset();
  m_state = RunState::kIdle;
}

void CRunControl::InitScanning(const std::string& senderPath) {
  g_cfLog = CHARFORMATA{};
  g_cfLog.cbSize = sizeof(g_cfLog);
  g_cfLog.dwMask = CFM_COLOR;
  g_nSendersRunning = 0;
  CreateLogLock();
  // Start runs on the view's thread: the place to make the view's writer.
  if (!g_pLogView) m_pLogWriter.reset();
  else if (!m_pLogWriter || m_pLogWriter->View() != g_pLogView) m_pLogWriter = std::make_unique<CLogViewWriter>(g_pLogView);
  if (g_pTray) g_pTray->SetIconList(g_hIconSmall, g_hIconBusy);
  if (senderPath.empty()) {
    if (!SenderPathBesideExe(g_szSenderPath, sizeof(g_szSenderPath))) g_szSenderPath[0] = '\0';
  } else {
    std::snprintf(g_szSenderPath, sizeof(g_szSenderPath), "%s", senderPath.c_str());
  }
}

void CRunControl::OpenLogFile(const std::string& path) {
  m_pLogFile.reset();
  if (path.empty()) return;
  auto file = std::make_unique<CLogFile>();
  if (file->Open(path.c_str())) {
    m_pLogFile = std::move(file);
    return;
  }
  // Said once in the view, so nobody believes a file is written; scanning goes on without it.
  char reason[kMessageRoom] = "";
  FormatSystemError(GetLastError(), reason, sizeof(reason));
  const std::string message = "Cannot open log file \"" + path + "\": " + reason;
  LogEvent(message.c_str(), 0, g_pLogView, nullptr, kLogRed, false);
}

void CRunControl::CheckJournal() {
  DWORD error = m_pJournal->TakeWriteError();
  if (error == ERROR_SUCCESS && m_pJournal->Open(&error)) return;
  LogRed("Cannot write the receipt journal \"" + m_pJournal->Path() + "\", sending goes on without it: " +
         SystemReason(error), m_pLogFile.get());
}

void CRunControl::AdoptOrphans() {
  std::set<unsigned> carried;
  for (const PendingSend& pending : m_handedOverSends) carried.insert(pending.file.nJournalSeq);
  for (const UnfiledFile& unfiled : m_handedOverUnfiled) carried.insert(unfiled.file.nJournalSeq);
  for (const JournalEntry& entry : m_pJournal->OpenEntries()) {
    if (carried.count(entry.nSeq)) continue;
    UnfiledFile orphan;
    orphan.file.nPort = entry.nPort;
    orphan.file.strFile = entry.strSent;
    orphan.file.wstrBase = entry.wstrBase;
    orphan.file.wstrName = entry.wstrName;
    orphan.file.strKey = ClaimKey(entry.wstrBase + entry.wstrName);
    orphan.file.identity = entry.identity;
    orphan.file.nJournalSeq = entry.nSeq;
    // Ended: filed by its exit code. Never ended: it may or may not have printed, so it is
    // never sent again by itself; it goes to error\, where people look.
    const bool printed = entry.bEnded && entry.dwCode == 0 && entry.dwSysError == 0;
    orphan.pszSubfolder = printed ? L"done\\" : L"error\\";
    orphan.bInterrupted = !entry.bEnded;
    m_claims.Claim(orphan.file.strKey);
    m_handedOverUnfiled.push_back(std::move(orphan));
  }
}

std::unique_ptr<ScanJob> CRunControl::MakeJob(int nPort, bool balloon) {
  auto job = std::make_unique<ScanJob>(m_hStop.Get(), m_claims);
  job->state.pJournal = m_pJournal.get();
  job->nPort = nPort;
  job->pLogView = g_pLogView;
  job->pLogFile = m_pLogFile.get();
  job->bBalloon = balloon;
  return job;
}

void CRunControl::HandTo(ScanJob& job) {
  MoveWherePort(m_handedOverSends, job.state.pending, job.nPort);
  MoveWherePort(m_handedOverUnfiled, job.state.unfiled, job.nPort);
}

bool CRunControl::Launch(std::unique_ptr<ScanJob> job, Worker& worker) {
  const HANDLE thread = CreateThread(nullptr, kWorkerStackBytes, &ScanThreadProc, job.get(),
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) {
    TakeBack(*job);
    return false;
  }
  worker.hThread.Attach(thread);
  worker.job = std::move(job);
  return true;
}

void CRunControl::LaunchFinishers(bool balloon) {
  while (!m_handedOverSends.empty() || !m_handedOverUnfiled.empty()) {
    const int nPort = !m_handedOverSends.empty() ? m_handedOverSends.front().file.nPort
                                                 : m_handedOverUnfiled.front().file.nPort;
    std::unique_ptr<ScanJob> job = MakeJob(nPort, balloon);
    job->bFinishOnly = true;
    HandTo(*job);
    Worker worker;
    // When no thread can be had, what it would finish waits for the next Start.
    if (!Launch(std::move(job), worker)) return;
    m_finishers.push_back(std::move(worker));
  }
}

bool CRunControl::HasWorkers() const {
  if (!m_finishers.empty()) return true;
  return std::any_of(std::begin(m_hScanThreads), std::end(m_hScanThreads),
                     [](const Worker& worker) { return worker.hThread.IsValid(); });
}

void CRunControl::EndWorkers(DWORD deadline) {
  g_bScanning.store(0);
  SetEvent(m_hStop.Get());
  std::vector<Worker*> workers;
  for (Worker& worker : m_hScanThreads) {
    if (worker.hThread) workers.push_back(&worker);
  }
  for (Worker& worker : m_finishers) workers.push_back(&worker);
  std::vector<HANDLE> threads;
  for (const Worker* worker : workers) threads.push_back(worker->hThread.Get());

  const std::vector<HANDLE> stuck = WaitHandlingSentMessages(threads, RemainingUntil(deadline));
  std::vector<int> forcedPorts;
  for (Worker* worker : workers) {
    if (std::find(stuck.begin(), stuck.end(), worker->hThread.Get()) != stuck.end()) {
      // The last resort, for a worker caught in a call that does not return (a share that does
      // not answer). What it carries is taken back like any other's; the send it was making stays
      // open in the journal and is taken up by the next Start.
      TerminateThread(worker->hThread.Get(), kWorkerForced);
      WaitForSingleObject(worker->hThread.Get(), 1000);
      forcedPorts.push_back(worker->job->nPort);
    }
    TakeBack(*worker->job);
    worker->hThread.Close();
    worker->job.reset();
  }
  m_finishers.clear();
  // A worker that began after the first clear may have set the flag again.
  g_bScanning.store(0);
  // Claims of what was handed back stay; those a forced worker held for files it never sent go.
  std::set<std::string> carried;
  for (const PendingSend& pending : m_handedOverSends) carried.insert(pending.file.strKey);
  for (const UnfiledFile& unfiled : m_handedOverUnfiled) carried.insert(unfiled.file.strKey);
  m_claims.KeepOnly(carried);
  if (forcedPorts.empty()) return;
  // A forced worker may have held the log lock; every worker has ended, so no thread waits on it.
  CreateLogLock();
  for (int port : forcedPorts) {
    LogEvent("Worker did not stop within the grace period and was ended; its receipts are taken up at the next Start\r\n",
             port, g_pLogView, m_pLogFile.get(), kLogRed, true);
  }
}

void CRunControl::TakeBack(ScanJob& job) {
  MoveAll(job.state.pending, m_handedOverSends);
  MoveAll(job.state.unfiled, m_handedOverUnfiled);
}
