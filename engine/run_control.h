// CRunControl: Start, Stop and Restart of scanning, owned by the main window. One scan worker
// per job row; Stop ends them cooperatively, and a sender still running when its worker stops
// is handed to the next worker of its port, so that no receipt is lost or printed twice.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log_file.h"
#include "engine/log_view.h"
#include "engine/receipt_journal.h"
#include "engine/scan_job.h"
#include "engine/scoped_handle.h"
#include "engine/send_claims.h"
#include "engine/worker_state.h"
#include "settings/job_table_store.h"

// What Start needs to know; the main window fills it from its pages at each Start.
struct StartRequest {
  std::vector<JobRow> rows;           // as the Setup page's list shows them; at most 256 are read
  std::string strLogFile;             // empty: no log file
  bool bBalloon = false;
  std::function<void()> showLogPage;  // brings the Log page to the front; may be empty
  std::string strSenderPath;          // empty: vintrawin.exe beside the running server
  std::vector<int> absentPorts;       // stored jobs whose port is not on the machine: logged, not scanned
};

enum class RunState {
  kIdle,      // no worker runs
  kStarting,  // workers created, none has set g_bScanning yet
  kScanning,  // g_bScanning set, workers run their cycles
  kStopping,  // Stop is waiting for the workers
};

constexpr int kMaxJobs = 256;
// How long Stop waits for the workers before it ends them forcibly.
constexpr DWORD kStopGraceMs = 2000;

// The receipt journal beside the running server: its settings file's name, ending ".journal".
std::string JournalPathBesideExe();

class CRunControl {
 public:
  // journalPath: where sends are recorded so that a receipt survives the server's end.
  explicit CRunControl(std::string journalPath = JournalPathBesideExe());
  // Ends scanning as the window's destruction does.
  ~CRunControl();
  CRunControl(const CRunControl&) = delete;
  CRunControl& operator=(const CRunControl&) = delete;

  // Starts one worker per row, unless scanning runs or is starting: a second Start is ignored.
  void OnStart(const StartRequest& request);
  // Stops every worker and returns once all have ended (at most the grace period); ignored when
  // nothing was started.
  void OnStop();
  // Stop, then Start.
  void OnRestart(const StartRequest& request);
  // The window's destruction: stops the workers, then waits, within the same grace period, for
  // senders still running and files their files; what still runs after it is left to finish.
  void EndScanning();

  RunState GetState() const;
  // Senders still running that the next Start's worker of their port will wait for.
  size_t HandedOverSends() const { return m_handedOverSends.size(); }
  // Files sent and not filed, carried to the next Start's worker of their port.
  size_t HandedOverUnfiled() const { return m_handedOverUnfiled.size(); }
  const CSendClaims& Claims() const { return m_claims; }
  const CReceiptJournal& Journal() const { return *m_pJournal; }

 private:
  struct Worker {
    CHandle hThread;
    std::unique_ptr<ScanJob> job;
  };

  void InitScanning(const std::string& senderPath);
  // Says in red when the journal cannot be written; sending goes on without its protection.
  void CheckJournal();
  // Sends the journal holds open that nothing in this process carries (left by an earlier run of
  // the server, or by a worker ended forcibly) join what is handed to this Start's workers.
  void AdoptOrphans();
  void OpenLogFile(const std::string& path);
  std::unique_ptr<ScanJob> MakeJob(int nPort, bool balloon);
  // Gives a job what was handed over for its port.
  void HandTo(ScanJob& job);
  // Starts the job's thread; when that fails, takes back what it was handed.
  bool Launch(std::unique_ptr<ScanJob> job, Worker& worker);
  // Workers that only finish what was handed over for ports without a row.
  void LaunchFinishers(bool balloon);
  // Signals the stop, waits until the deadline handling sent messages, ends the rest forcibly
  // (each said in red), and takes back what each ended worker carried.
  void EndWorkers(DWORD deadline);
  bool HasWorkers() const;
  void TakeBack(ScanJob& job);

  Worker m_hScanThreads[kMaxJobs];
  std::vector<Worker> m_finishers;
  std::unique_ptr<CLogFile> m_pLogFile;
  std::unique_ptr<CLogViewWriter> m_pLogWriter;
  CHandle m_hStop;
  CSendClaims m_claims;
  std::unique_ptr<CReceiptJournal> m_pJournal;
  std::vector<PendingSend> m_handedOverSends;
  std::vector<UnfiledFile> m_handedOverUnfiled;
  RunState m_state = RunState::kIdle;
  // Start, Stop and the window's end wait handling sent messages, so a command sent from outside
  // can arrive in the middle of one: a Start then is ignored, a Stop carried out afterwards.
  bool m_bInTransition = false;
  bool m_bStopPending = false;
};
