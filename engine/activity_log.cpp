// The activity log: stamped events in the log view and the log file, one event under one lock.
#include "engine/activity_log.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "classlib/system_error.h"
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
  size_t incoming = 0;
  for (size_t i = 0; i < count; ++i) incoming += std::strlen(pieces[i].text);
  pLogFile->MakeRoom(incoming);
  for (size_t i = 0; i < count; ++i) pLogFile->Write(pieces[i].text, std::strlen(pieces[i].text));
}

// Red lines since the window was last looked at. A lock of its own: the window's thread asks,
// and it may never wait for the log lock (a worker holding it may wait for that thread).
std::mutex g_problemsLock;
ProblemsSince g_problems;

void NoteProblem() {
  std::lock_guard<std::mutex> lock(g_problemsLock);
  if (g_problems.nCount++ == 0) GetLocalTime(&g_problems.first);
}

// A log file that cannot be written is said in the view, once, and again when it can be.
void SayLogFileNews(HWND pLogView, CLogFile& logFile) {
  const DWORD failure = logFile.TakeFailure();
  if (failure != ERROR_SUCCESS) {
    char reason[512] = "";
    FormatSystemError(failure, reason, sizeof(reason));
    const std::string text = "Cannot write the log file \"" + logFile.Path() + "\", the lines go on here only: " + reason;
    const LogPiece piece = {text.c_str(), kLogRed};
    if (pLogView) AppendToView(pLogView, &piece, 1);
    NoteProblem();
  }
  if (logFile.TakeWritesAgain() && pLogView) {
    const std::string text = "The log file \"" + logFile.Path() + "\" can be written again\r\n";
    const LogPiece piece = {text.c_str(), kLogNavy};
    AppendToView(pLogView, &piece, 1);
  }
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
  if (colour == kLogRed) NoteProblem();
  if (!pLogFile) return;
  pLogFile->Flush();
  SayLogFileNews(pLogView, *pLogFile);
}

ProblemsSince ProblemsSaid() {
  std::lock_guard<std::mutex> lock(g_problemsLock);
  return g_problems;
}

void ForgetProblems() {
  std::lock_guard<std::mutex> lock(g_problemsLock);
  g_problems = ProblemsSince();
}

void LogEvent(const LogTarget& log, const std::string& text, COLORREF colour, bool bStamp) {
  if (log.Silenced()) return;
  LogEvent(text.c_str(), log.nPort, log.pLogView, log.pLogFile, colour, bStamp);
  // Every red line is a problem someone must look at: with balloons on, each gets its balloon.
  if (colour == kLogRed) ShowErrorBalloon(log, text);
}

void ShowErrorBalloon(const LogTarget& log, const std::string& text) {
  if (!log.bBalloon || !g_pTray || log.Silenced()) return;
  const std::string title = g_pTray->BalloonTitle();
  g_pTray->ShowBalloon(text.c_str(), title.c_str(), kBalloonWarning, kBalloonSeconds);
}

void LogProblem(const LogTarget& log, const std::string& text) { LogEvent(log, text, kLogRed); }
