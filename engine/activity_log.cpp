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

namespace {

constexpr DWORD kBalloonWarning = 2;  // NIIF_WARNING
constexpr UINT kBalloonSeconds = 12;

// The pieces of one event in the view (one step there) and then in the log file.
void AppendPieces(const LogPiece* pieces, size_t count, HWND pLogView, CLogFile* pLogFile) {
  if (pLogView) AppendToView(pLogView, pieces, count);
  if (!pLogFile) return;
  for (size_t i = 0; i < count; ++i) pLogFile->Write(pieces[i].text, std::strlen(pieces[i].text));
}

}  // namespace

void AppendLog(const char* text, HWND pLogView, CLogFile* pLogFile, COLORREF colour) {
  const LogPiece piece = {text, colour};
  AppendPieces(&piece, 1, pLogView, pLogFile);
}

void LogEvent(const char* text, int nPort, HWND pLogView, CLogFile* pLogFile, COLORREF colour, bool bStamp) {
  CLogLockGuard lock;
  char prefix[kLogStampRoom] = "";
  if (bStamp) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FormatLogStamp(prefix, sizeof(prefix), now, nPort);
  }
  const LogPiece pieces[] = {{prefix, kLogMaroon}, {text, colour}};
  // Without the stamp only the text is written.
  AppendPieces(bStamp ? pieces : pieces + 1, bStamp ? 2 : 1, pLogView, pLogFile);
  if (pLogFile) pLogFile->Flush();
}

void LogEvent(const LogTarget& log, const std::string& text, COLORREF colour, bool bStamp) {
  if (log.Silenced()) return;
  LogEvent(text.c_str(), log.nPort, log.pLogView, log.pLogFile, colour, bStamp);
}

void ShowErrorBalloon(const LogTarget& log, const std::string& text) {
  if (!log.bBalloon || !g_pTray || log.Silenced()) return;
  const std::string title = g_pTray->BalloonTitle();
  g_pTray->ShowBalloon(text.c_str(), title.c_str(), kBalloonWarning, kBalloonSeconds);
}

void LogProblem(const LogTarget& log, const std::string& text) {
  LogEvent(log, text, kLogRed);
  ShowErrorBalloon(log, text);
}
