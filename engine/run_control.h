// CRunControl: Start, Stop and Restart of scanning, owned by the main window. One scan worker per
// job row. Every receipt the server has claimed and not filed lives in one ledger for the life of
// the process: a Stop takes nothing back from the workers, and whoever runs for a port next
// (a worker, a finisher for a port without a row, the window's end) finishes what it carries.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/folder_watch.h"
#include "engine/log_view.h"
#include "engine/notification_keeper.h"
#include "engine/port_status.h"
#include "engine/receipt_ledger.h"
#include "engine/scan_path.h"
#include "engine/worker_threads.h"
#include "settings/job_table_store.h"

// What Start needs to know; the main window fills it from its pages at each Start.
struct StartRequest {
  std::vector<JobRow> rows;           // as the Setup page's list shows them; at most 256 are read
  std::string strLogFile;             // empty: no log file
  bool bBalloon = false;
  std::function<void()> showLogPage;  // brings the Log page to the front; may be empty
  std::string strSenderPath;          // empty: vintrawin.exe beside the running server
  std::string strServerFolder;        // what relative paths are taken against; empty: the server's own folder
  std::vector<int> absentPorts;       // stored jobs whose port is not on the machine: logged, not scanned
  std::vector<int> rowsNotPresent;    // rows whose port is not on the machine: scanned, shown "not present"
  // How long a file must keep its size and last write before it is taken; 0: at once.
  DWORD nQuietMs = kDefaultQuietMs;
  // How the workers start a folder's listing; tests stand a share that does not answer in.
  FindFirstFn pfnFindFirst = &FindFirstFileW;
  // How the workers set up a folder's change notification; tests count them.
  ArmNotificationFn pfnArm = &ArmFolderNotification;
};

enum class RunState {
  kIdle,      // no row is scanned
  kRunning,   // a Start has started workers for its rows; Stop has not come
  kStopping,  // Stop is waiting for the workers
};

constexpr int kMaxJobs = 256;
// How long Stop waits for the workers before it leaves the ones still running behind.
constexpr DWORD kStopGraceMs = 2000;

// The receipt journal beside the running server: its settings file's name, ending ".journal".
std::string JournalPathBesideExe();

class CRunControl {
 public:
  // journalPath: where the ledger keeps its sends so that a receipt survives the server's end.
  // clock: the local time the status board counts its days and minutes by.
  // closeNotification: how a folder's change notification is closed (tests stand a slow one in).
  explicit CRunControl(std::string journalPath = JournalPathBesideExe(), StatusClock clock = &LocalTimeNow,
                       CloseNotificationFn closeNotification = &FindCloseChangeNotification);
  // Ends scanning as the window's destruction does.
  ~CRunControl();
  CRunControl(const CRunControl&) = delete;
  CRunControl& operator=(const CRunControl&) = delete;

  // Starts one worker per row, unless scanning runs: a second Start is ignored. Scanning does not
  // start when another server holds the receipt journal.
  void OnStart(const StartRequest& request);
  // Stops every worker and returns once all have ended their work or the grace period is over; a
  // worker still held up then is left behind, said in red. Ignored when nothing runs. The workers'
  // threads finish leaving, and their change notifications are closed, after it has returned.
  void OnStop();
  // Stop, then Start; the new workers take over the notifications of the folders they watch
  // from the workers before, and the others are closed as after a Stop.
  void OnRestart(const StartRequest& request);
  // The window's destruction: stops the workers, then, within the same grace period, waits for
  // senders still running and files what can be filed. What still prints is left to FinishPrints.
  void EndScanning();
  // After EndScanning: the ports whose sender still prints.
  std::vector<int> PortsStillPrinting() const;
  // After EndScanning: waits at most maxMs for the senders still printing, carrying out this
  // thread's messages meanwhile (the tray icon stays), and files each by its outcome, into the log
  // file. What still runs after that stays in the journal for the next start.
  void FinishPrints(DWORD maxMs);

  RunState GetState() const { return m_state; }
  const CReceiptLedger& Ledger() const { return *m_pLedger; }
  // Each port's state at a glance; the board lives as long as run control.
  const CPortStatusBoard& StatusBoard() const { return *m_pBoard; }
  // Workers left behind by a Stop that have not ended yet.
  size_t LeftBehind() const;
  // Change notifications that a Stop or Restart let go of and that are not closed yet.
  size_t NotificationsToClose() const { return m_pNotifications->ToClose(); }
  // The rows of the running Start whose port prints now: its worker runs and is not pausing for a
  // sender that cannot be started. 0 when scanning does not run.
  int PrintingPorts() const;

 private:
  void InitScanning(const std::string& senderPath);
  std::shared_ptr<CLogFile> OpenLogFile(const std::string& path);
  // Opens the journal at the first Start that can have it and says what it found; false when
  // another server holds it.
  bool OpenJournal(const LogTarget& log);
  std::unique_ptr<ScanJob> MakeJob(int nPort, const StartRequest& request);
  // Workers that only finish what ports without a row carry.
  void LaunchFinishers(size_t rows, const StartRequest& request);
  // Stop without the close of the notifications.
  void StopScanning();
  // Stops every worker; those held up past the deadline are left behind, each said in red.
  void EndWorkers(DWORD deadline);
  // Lets go of the workers left behind that have ended since, and closes the threads of the ones
  // that ended in time.
  void ReapLeftBehind();
  // Finishes on this thread what the ports carry, waiting for senders until the deadline while
  // carrying out the messages sent to this thread (allMessages: every message, with no window
  // of its own left but the tray's).
  void FinishHere(DWORD deadline, bool allMessages);
  bool HasWorkers() const;
  LogTarget RunLog(int nPort = 0) const;

  WorkerThread m_hScanThreads[kMaxJobs];
  std::vector<WorkerThread> m_finishers;
  std::vector<WorkerThread> m_leftBehind;
  // Threads of workers that have ended their work, kept until the next Start (see EndWorkers).
  std::vector<CHandle> m_leaving;
  std::shared_ptr<CReceiptLedger> m_pLedger;
  std::shared_ptr<CPortStatusBoard> m_pBoard;  // kept by every Start's run, like the ledger
  std::shared_ptr<CNotificationKeeper> m_pNotifications;  // kept by every Start's run, like the ledger
  // Wakes Stop as each worker ends its work; every job keeps it too.
  std::shared_ptr<const CHandle> m_pWorkerEnded;
  std::shared_ptr<ScanRun> m_pRun;  // of the last Start
  std::unique_ptr<CLogViewWriter> m_pLogWriter;
  RunState m_state = RunState::kIdle;
  bool m_bBalloon = false;  // of the running Start, for run control's own lines
  // Start, Stop and the window's end wait handling sent messages, so a command sent from outside
  // can arrive in the middle of one: a Start then is ignored, a Stop carried out afterwards.
  bool m_bInTransition = false;
  bool m_bStopPending = false;
};
