// ScanJob: what run control hands to one scan worker.
#pragma once

#include <windows.h>

#include "engine/folder_watch.h"
#include "engine/worker_state.h"

class CLogFile;
class CSendClaims;

constexpr size_t kPathsRoom = 2600;

struct ScanJob {
  ScanJob(HANDLE hStop, CSendClaims& claims) : state(hStop, claims) {}

  int nPort = 0;                   // from the row's label; 0 when it is not "COM<n>"
  char szPaths[kPathsRoom] = {};   // the row's paths text, ";"-separated
  HWND pLogView = nullptr;         // borrowed: the Log page's view
  CLogFile* pLogFile = nullptr;    // borrowed from run control; null when no log file is written
  bool bBalloon = false;
  // A worker that only finishes what a stopped worker of its port handed over (a sender still
  // running, files not yet filed) because the port has no row in this Start.
  bool bFinishOnly = false;
  // When the worker lists its folders; tests slow the listings down to tell them from a wake.
  FolderWatchSettings watch;
  // What the worker carries between cycles; run control takes it back when the worker has ended.
  CWorkerState state;
};
