// ScanJob: what run control hands to one scan worker, and ScanRun, what the workers of one Start
// share.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/activity_log.h"
#include "engine/folder_watch.h"
#include "engine/notification_keeper.h"
#include "classlib/scoped_handle.h"
#include "engine/worker_state.h"

class CLogFile;
class CPortStatusBoard;
class CReceiptLedger;

constexpr size_t kPathsRoom = 2600;

// Every worker keeps its Start's run alive, so a worker left behind after Stop never touches
// anything that has gone.
struct ScanRun {
  CHandle hStop;                            // signalled by Stop; never reset
  std::shared_ptr<CLogFile> pLogFile;       // null when no log file is written
  std::shared_ptr<CReceiptLedger> pLedger;  // the process's one ledger
  std::string strServerFolder;              // what a relative path in a job is taken against
  std::shared_ptr<CPortStatusBoard> pBoard;  // the process's one status board; may be null
  // The process's one keeper of notifications, which the workers' loans borrow: kept here for a
  // worker left behind, which may end after run control. May be null.
  std::shared_ptr<CNotificationKeeper> pNotifications;
};

struct ScanJob {
  explicit ScanJob(std::shared_ptr<const ScanRun> scanRun)
      : run(std::move(scanRun)), pLogFile(run->pLogFile.get()), state(run->hStop.Get(), *run->pLedger) {}

  std::shared_ptr<const ScanRun> run;
  int nPort = 0;                   // from the row's label; 0 when it is not "COM<n>"
  char szPaths[kPathsRoom] = {};   // the row's paths text, ";"-separated
  HWND pLogView = nullptr;         // borrowed: the Log page's view
  CLogFile* pLogFile = nullptr;    // the run's; null when no log file is written
  bool bBalloon = false;
  // A worker that only finishes what its port carries (a sender still running, receipts not
  // yet filed) because the port has no row in this Start.
  bool bFinishOnly = false;
  // When the worker lists its folders; tests slow the listings down to tell them from a wake.
  FolderWatchSettings watch;
  // The notifications of its folders that the worker before kept; its watch takes them over.
  CNotificationLoan notifications;
  // Set when Stop gave up waiting for it: what it still does after that is not said.
  std::atomic<bool> bLeftBehind{false};
  // Its port prints: the worker has begun, has not ended, and does not pause for a sender that
  // cannot be started.
  std::atomic<bool> bPrinting{false};
  // Set by the worker as the last thing it does with its job; from then on the job may go, while
  // the thread itself may still be on its way out (under Wine that takes longer than the work).
  std::atomic<bool> bEnded{false};
  // Signalled (auto-reset) after bEnded is set, to wake whoever waits for workers to end. The
  // worker keeps its own reference, as the job may be gone by the time it signals. May be null.
  std::shared_ptr<const CHandle> pEndedSignal;
  CWorkerState state;

  LogTarget Log() const {
    LogTarget log;
    log.nPort = nPort;
    log.pLogView = pLogView;
    log.pLogFile = pLogFile;
    log.bBalloon = bBalloon;
    log.pSilenced = &bLeftBehind;
    log.pBoard = run->pBoard.get();
    return log;
  }
};
