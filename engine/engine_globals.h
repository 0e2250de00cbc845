// The dispatch engine's shared state: running flag, log lock, sender count, sender path, log colour.
#pragma once

#include <windows.h>
#include <richedit.h>

#include <atomic>

#include "engine/engine_tray.h"

// Scanning runs. Writers: the scan workers set it (the first that begins), run control (CRunControl)
// clears it; nothing else writes it. The user interface asks IRunCommands instead of reading it.
extern std::atomic<LONG> g_bScanning;
// Serialises every log event and every change of g_nSendersRunning; live between
// CreateLogLock and DestroyLogLock, which only run control calls.
extern CRITICAL_SECTION g_csLog;
// Senders being waited for right now; the tray animates while it is above 0. Writers: the sender
// runner under g_csLog, and run control's InitScanning.
extern LONG g_nSendersRunning;
// Full path of the sender program. Writer: run control, at each Start.
extern char g_szSenderPath[MAX_PATH];
// The colour-only character format of every log append. Writer: run control, at each Start.
extern CHARFORMATA g_cfLog;
// The Log page's "RICHEDIT" control. Writer: the Log page (CLog); read at each Start.
extern HWND g_pLogView;
// The tray icon's busy animation and balloons; nullptr when there is no tray. Writer: the main
// window (CHighColorPropertySheet).
extern IEngineTray* g_pTray;
// The tray icon while scanning and the busy icon: the animation's two frames. Writer: the main
// window (CHighColorPropertySheet), which loads them.
extern HICON g_hIconSmall;
extern HICON g_hIconBusy;

// Creates g_csLog, replacing one left from an earlier Start.
void CreateLogLock();
// Deletes g_csLog if it exists; no thread may use it afterwards.
void DestroyLogLock();

// Holds g_csLog for one scope.
class CLogLockGuard {
 public:
  CLogLockGuard() { EnterCriticalSection(&g_csLog); }
  ~CLogLockGuard() { LeaveCriticalSection(&g_csLog); }
  CLogLockGuard(const CLogLockGuard&) = delete;
  CLogLockGuard& operator=(const CLogLockGuard&) = delete;
};
