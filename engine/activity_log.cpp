// The activity log: stamped events in the log view and the log file, one event under one lock.
#include "engine/activity_log.h"

#include <cstdio>
#include <cstring>

#include "engine/engine_globals.h"
#include "engine/log_file.h"
#include "engine/log_view.h"

void FormatLogStamp(char* out, size_t room, const SYSTEMTIME& time, int nPort) {
  std::snprintf(out, room, "[%02u:%02u:%02u] (COM%d): ", static_cast<unsigned>(time.wHour),
                static_cast<unsigned>(time.wMinute), static_cast<unsigned>(time.wSecond), nPort);
}

void AppendLog(const char* text, HWND pLogView, CLogFile* pLogFile, COLORREF colour) {
  if (pLogView) AppendToView(pLogView, text, colour);
  if (pLogFile) pLogFile->Write(text, std::strlen(text));
}

void LogEvent(const char* text, int nPort, HWND pLogView, CLogFile* pLogFile, COLORREF colour, bool bStamp) {
  CLogLockGuard lock;
  if (bStamp) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char prefix[kLogStampRoom];
    FormatLogStamp(prefix, sizeof(prefix), now, nPort);
    AppendLog(prefix, pLogView, pLogFile, kLogMaroon);
  }
  AppendLog(text, pLogView, pLogFile, colour);
  if (pLogFile) pLogFile->Flush();
}
