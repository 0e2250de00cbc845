// The dispatch engine's shared state: running flag, log lock, sender count, sender path, log colour.
#pragma once

#include <windows.h>
#include <richedit.h>

#include <atomic>

#include "engine/engine_tray.h"

// Scanning runs. Writers: the scan workers set it (the first that begins), run control (CRunControl)
// clears it; nothing else writes it. The user interface asks IRunCommands instead of reading it.
extern std::atomic<LONG> g_bScanning;
// Serialises every log event. It lives as long as the process: a worker left behind after Stop may
// still be waiting for it or holding it, so it is never made anew.
extern CRITICAL_SECTION g_csLog;
// Senders being waited for right now; the tray animates while it is above 0. Writers: the sender
// runner under a lock of its own (a sender wait never waits for the log), and run control's
// InitScanning.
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

// Holds g_csLog for one scope.
class CLogLockGuard {
 public:
  CLogLockGuard() { EnterCriticalSection(&g_csLog); }
  ~CLogLockGuard() { LeaveCriticalSection(&g_csLog); }
  CLogLockGuard(const CLogLockGuard&) = delete;
  CLogLockGuard& operator=(const CLogLockGuard&) = delete;
};
