// CRunControl: workers are created by Start and stopped by Stop within the grace period; what a
// port carries stays in the ledger for whoever runs for the port next.
#include "engine/run_control.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "engine/activity_log.h"
#include "engine/carried_receipts.h"
#include "engine/engine_globals.h"
#include "engine/log_file.h"
#include "engine/message_pump.h"
#include "engine/scan_worker.h"
#include "engine/sender_contract.h"
#include "classlib/system_error.h"
#include "settings/com_ports.h"
#include "settings/settings_paths.h"

namespace {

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

// What was wrong with a damaged journal, for its red line.
std::string DamageOf(const JournalFindings& findings) {
  if (findings.bReadFailed) {
    std::string reason = SystemReason(findings.dwError);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return "it cannot be read to its end: " + reason;
  }
  if (findings.bUnreadable) return "nothing in it can be read; files older than it are not sent";
  if (findings.nBadRecords > 0) return std::to_string(findings.nBadRecords) + " of its records cannot be read";
  return "its last record was cut off";
}

}  // namespace

std::string JournalPathBesideExe() {
  const std::string ini = IniPathForExecutable(RunningExecutablePath().c_str());
  return ini.substr(0, ini.size() - 4) + ".journal";
}

CRunControl::CRunControl(std::string journalPath, StatusClock clock, CloseNotificationFn closeNotification)
    : m_pLedger(std::make_shared<CReceiptLedger>(std::move(journalPath))),
      m_pBoard(std::make_shared<CPortStatusBoard>(std::move(clock))),
      m_pNotifications(std::make_shared<CNotificationKeeper>(closeNotification)),
      m_pWorkerEnded(std::make_shared<const CHandle>(CreateEventA(nullptr, FALSE, FALSE, nullptr))) {}

CRunControl::~CRunControl() {
  EndScanning();
  // A worker left behind may still return from its call and look at its job: both stay.
  for (WorkerThread& worker : m_leftBehind) {
    if (WaitForSingleObject(worker.hThread.Get(), 0) != WAIT_OBJECT_0) worker.job.release();
  }
}

int CRunControl::PrintingPorts() const {
  if (m_state != RunState::kRunning) return 0;
  // From the workers' flags alone: the tray asks every second, and asking the system about 255
  // threads each time was most of what an idle server cost.
  return static_cast<int>(std::count_if(std::begin(m_hScanThreads), std::end(m_hScanThreads), [](const WorkerThread& worker) {
    return worker.job && worker.job->bPrinting.load();
  }));
}

size_t CRunControl::LeftBehind() const {
  return static_cast<size_t>(std::count_if(m_leftBehind.begin(), m_leftBehind.end(), [](const WorkerThread& worker) {
    return WaitForSingleObject(worker.hThread.Get(), 0) != WAIT_OBJECT_0;
  }));
}

LogTarget CRunControl::RunLog(int nPort) const {
  LogTarget log;
  log.nPort = nPort;
  // After the window has closed (a print finished before quitting) the log goes to its file only.
  log.pLogView = g_pLogView && IsWindow(g_pLogView) ? g_pLogView : nullptr;
  log.pLogFile = m_pRun ? m_pRun->pLogFile.get() : nullptr;
  log.bBalloon = m_bBalloon;
  log.pBoard = m_pBoard.get();
  return log;
}

void CRunControl::OnStart(const StartRequest& request) {
  if (m_bInTransition || m_state != RunState::kIdle) return;
  m_bStopPending = false;
  {
    CTransition transition(m_bInTransition);
    if (request.showLogPage) request.showLogPage();
    // Finishers of an earlier Start end first: their ports may have rows now.
    if (!m_finishers.empty()) EndWorkers(GetTickCount() + kStopGraceMs);
    ReapLeftBehind();
    InitScanning(request.strSenderPath);
    m_pRun = std::make_shared<ScanRun>();
    m_pRun->pLedger = m_pLedger;
    m_pRun->pBoard = m_pBoard;
    m_pRun->pNotifications = m_pNotifications;
    m_pRun->pLogFile = OpenLogFile(request.strLogFile);
    m_pRun->hStop.Attach(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    m_pRun->strServerFolder = request.strServerFolder.empty() ? FolderOfPath(RunningExecutablePath().c_str())
                                                               : request.strServerFolder;
    m_bBalloon = request.bBalloon;
    // An unplugged adapter is not dropped silently.
    for (const int nPort : request.absentPorts) LogEvent(RunLog(nPort), "not scanned: port not present\r\n", kLogRed);
    if (!m_pRun->hStop) {
      // Without it no worker could be told to stop: none is started.
      LogEvent(RunLog(), "Cannot start scanning: " + SystemReason(GetLastError()), kLogRed, false);
      return;
    }
    if (!OpenJournal(RunLog())) return;

    std::vector<int> scanned;
    const size_t rows = std::min(request.rows.size(), static_cast<size_t>(kMaxJobs));
    for (size_t i = 0; i < rows; ++i) {
      const JobRow& row = request.rows[i];
      const int nPort = ParseComNumber(row.label.c_str());
      std::unique_ptr<ScanJob> job = MakeJob(nPort, request);
      std::snprintf(job->szPaths, sizeof(job->szPaths), "%s", row.paths.c_str());
      job->notifications = m_pNotifications->Lend(WatchedFoldersOf(ResolvedScanPaths(*job)));
      // A thread that cannot be had leaves its row unscanned, as a row beyond the table would be.
      if (StartWorkerThread(job, m_hScanThreads[i])) scanned.push_back(nPort);
    }
    LaunchFinishers(rows, request);
    if (!scanned.empty()) {
      m_state = RunState::kRunning;
      m_pBoard->BeginRun(scanned, request.rowsNotPresent);
    }
  }
  if (std::exchange(m_bStopPending, false)) OnStop();
}

void CRunControl::OnStop() {
  if (m_bInTransition) {
    m_bStopPending = true;
    return;
  }
  // Closed once the workers have ended: neither they nor this thread wait for the closes.
  m_pNotifications->Hold();
  StopScanning();
  m_pNotifications->CloseRest();
}

void CRunControl::StopScanning() {
  if (m_state != RunState::kRunning) return;
  CTransition transition(m_bInTransition);
  m_state = RunState::kStopping;
  EndWorkers(GetTickCount() + kStopGraceMs);
  m_pBoard->EndRun();
  // The log file closes now, unless a worker left behind still holds it.
  m_pRun.reset();
  m_state = RunState::kIdle;
}

void CRunControl::OnRestart(const StartRequest& request) {
  if (m_bInTransition) {
    // Arrived in the middle of a Start or Stop: the Stop is carried out after it, the Start ignored.
    OnStop();
    OnStart(request);
    return;
  }
  // What the ending workers give back is kept for the new ones; Start lends it out.
  m_pNotifications->Hold();
  StopScanning();
  OnStart(request);
  m_pNotifications->CloseRest();
}

void CRunControl::EndScanning() {
  const DWORD deadline = GetTickCount() + kStopGraceMs;
  CTransition transition(m_bInTransition);
  m_bStopPending = false;
  m_state = RunState::kStopping;
  if (HasWorkers()) EndWorkers(deadline);
  // No worker is left; this thread finishes what the ports carry, as far as the deadline allows.
  FinishHere(deadline, false);
  m_pBoard->EndRun();
  // A print still running keeps the log file for FinishPrints.
  if (PortsStillPrinting().empty()) m_pRun.reset();
  m_state = RunState::kIdle;
}

void CRunControl::FinishHere(DWORD deadline, bool allMessages) {
  CarryWork work;
  work.pLedger = m_pLedger.get();
  work.pOwner = this;
  work.log = RunLog();
  work.waitForSender = [deadline, allMessages](Receipt& receipt) {
    const std::vector<HANDLE> process = {receipt.hProcess.Get()};
    const DWORD remaining = RemainingUntil(deadline);
    return (allMessages ? WaitHandlingAllMessages(process, remaining) : WaitHandlingSentMessages(process, remaining)).empty();
  };
  FinishCarried(kEveryPort, work);
}

std::vector<int> CRunControl::PortsStillPrinting() const {
  std::vector<int> ports;
  for (const Receipt* receipt : m_pLedger->Unowned(ReceiptState::kRunning)) {
    if (std::find(ports.begin(), ports.end(), receipt->file.nPort) == ports.end()) ports.push_back(receipt->file.nPort);
  }
  return ports;
}

void CRunControl::FinishPrints(DWORD maxMs) {
  if (!PortsStillPrinting().empty()) FinishHere(GetTickCount() + maxMs, true);
  m_pRun.reset();
}

void CRunControl::InitScanning(const std::string& senderPath) {
  g_cfLog = CHARFORMATA{};
  g_cfLog.cbSize = sizeof(g_cfLog);
  g_cfLog.dwMask = CFM_COLOR;
  g_nSendersRunning = 0;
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

std::shared_ptr<CLogFile> CRunControl::OpenLogFile(const std::string& path) {
  if (path.empty()) return nullptr;
  auto file = std::make_shared<CLogFile>();
  if (file->Open(path.c_str())) return file;
  // Said once in the view, so nobody believes a file is written; scanning goes on without it.
  const std::string message = "Cannot open log file \"" + path + "\": " + SystemReason(GetLastError());
  LogEvent(message.c_str(), 0, g_pLogView, nullptr, kLogRed, false);
  return nullptr;
}

bool CRunControl::OpenJournal(const LogTarget& log) {
  const JournalFindings findings = m_pLedger->OpenJournal();
  const std::string path = "\"" + m_pLedger->JournalPath() + "\"";
  switch (findings.opening) {
    case JournalOpening::kHeldByAnother:
      // Two servers on one journal would each take the same receipts.
      LogEvent(log, "The receipt journal " + path + " is in use by another program, most likely another server of this "
                    "folder: this one does not scan, so that no receipt is printed twice\r\n", kLogRed, false);
      return false;
    case JournalOpening::kCannotOpen:
      LogEvent(log, "Cannot write the receipt journal " + path + ", sending goes on without it: " +
                        SystemReason(findings.dwError), kLogRed, false);
      return true;
    case JournalOpening::kOpen:
      break;
  }
  if (findings.Damaged()) {
    const std::string kept = findings.strCopy.empty() ? "no copy of it could be kept"
                                                      : "it is kept as \"" + findings.strCopy + "\"";
    LogEvent(log, "The receipt journal " + path + " was damaged (" + DamageOf(findings) + "); it goes on with what "
                  "could be read, and " + kept + ". A receipt that was printing when the server ended may have "
                  "printed: check the printer before putting a file back\r\n", kLogRed, false);
  }
  return true;
}

std::unique_ptr<ScanJob> CRunControl::MakeJob(int nPort, const StartRequest& request) {
  auto job = std::make_unique<ScanJob>(m_pRun);
  job->nPort = nPort;
  job->pEndedSignal = m_pWorkerEnded;
  job->pLogView = g_pLogView;
  job->bBalloon = request.bBalloon;
  job->state.pfnFindFirst = request.pfnFindFirst;
  job->watch.pfnArm = request.pfnArm;
  job->state.looks.SetQuietMs(request.nQuietMs);
  return job;
}

void CRunControl::LaunchFinishers(size_t rows, const StartRequest& request) {
  std::set<int> scanned;
  for (size_t i = 0; i < rows; ++i) scanned.insert(ParseComNumber(request.rows[i].label.c_str()));
  for (const int nPort : m_pLedger->PortsCarried()) {
    if (scanned.count(nPort)) continue;
    std::unique_ptr<ScanJob> job = MakeJob(nPort, request);
    job->bFinishOnly = true;
    WorkerThread worker;
    // When no thread can be had, what the port carries waits for the next Start.
    if (StartWorkerThread(job, worker)) m_finishers.push_back(std::move(worker));
  }
}

bool CRunControl::HasWorkers() const {
  if (!m_finishers.empty()) return true;
  return std::any_of(std::begin(m_hScanThreads), std::end(m_hScanThreads),
                     [](const WorkerThread& worker) { return worker.hThread.IsValid(); });
}

void CRunControl::EndWorkers(DWORD deadline) {
  g_bScanning.store(0);
  std::vector<WorkerThread*> workers;
  for (WorkerThread& worker : m_hScanThreads) {
    if (worker.hThread) workers.push_back(&worker);
  }
  for (WorkerThread& worker : m_finishers) workers.push_back(&worker);
  const std::vector<WorkerThread*> stuck = StopWorkerThreads(workers, m_pWorkerEnded->Get(), deadline);
  for (WorkerThread* worker : workers) {
    if (std::find(stuck.begin(), stuck.end(), worker) != stuck.end()) {
      ScanJob& job = *worker->job;
      job.bLeftBehind = true;
      // Files it had claimed and not sent yet may be sent by the next worker of its port.
      m_pLedger->Revoke(job.state.Owner());
      LogEvent(RunLog(job.nPort), "Worker did not stop within the grace period and was left behind: a call it made "
                                  "does not return (a share or disk that does not answer); what it holds is finished "
                                  "when it returns\r\n", kLogRed);
      m_leftBehind.push_back(std::move(*worker));
    }
    // The thread is still on its way out: its handle is closed at the next Start, not now, when
    // every close would queue behind the ending threads in the system.
    if (worker->hThread) m_leaving.push_back(std::move(worker->hThread));
    worker->job.reset();
  }
  m_finishers.clear();
  // A worker that began after the first clear may have set the flag again.
  g_bScanning.store(0);
}

void CRunControl::ReapLeftBehind() {
  m_leaving.clear();
  m_leftBehind.erase(std::remove_if(m_leftBehind.begin(), m_leftBehind.end(),
                                    [](const WorkerThread& worker) {
                                      return WaitForSingleObject(worker.hThread.Get(), 0) == WAIT_OBJECT_0;
                                    }),
                     m_leftBehind.end());
}
