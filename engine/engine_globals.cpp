// Definitions of the dispatch engine's shared state.
#include "engine/engine_globals.h"

namespace {

CHARFORMATA ColourOnlyFormat() {
  CHARFORMATA cf = {};
  cf.cbSize = sizeof(cf);
  cf.dwMask = CFM_COLOR;
  return cf;
}

}  // namespace

std::atomic<LONG> g_bScanning{0};
CRITICAL_SECTION g_csLog;
LONG g_nSendersRunning = 0;
char g_szSenderPath[MAX_PATH] = {};
CHARFORMATA g_cfLog = ColourOnlyFormat();
HWND g_pLogView = nullptr;
IEngineTray* g_pTray = nullptr;
HICON g_hIconSmall = nullptr;
HICON g_hIconBusy = nullptr;

namespace {

// Made before any thread can log, and never deleted: see g_csLog.
struct LogLockMaker {
  LogLockMaker() { InitializeCriticalSection(&g_csLog); }
} g_logLockMaker;

}  // namespace
