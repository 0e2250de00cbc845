// The activity log: coloured text appended to the log view and mirrored into the log file.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <string>

// The file a log line names and where it lies now, for the Log page.
#include "engine/logged_file.h"

class CLogFile;
class CPortStatusBoard;

// Colours of the log's texts (0x00BBGGRR).
constexpr COLORREF kLogNavy = 0x800000;
constexpr COLORREF kLogMaroon = 0x000080;
constexpr COLORREF kLogBlack = 0x000000;
constexpr COLORREF kLogRed = 0x0000FF;
constexpr COLORREF kLogGreen = 0x00C000;

// Room for the timestamp prefix, terminating zero included.
constexpr size_t kLogStampRoom = 52;

// "[hh:mm:ss] (COM<port>): " for a local time.
void FormatLogStamp(char* out, size_t room, const SYSTEMTIME& time, int nPort);

// Appends one piece of text in one colour at the end of the view, scrolls to it, and writes it
// to the log file when there is one. The caller holds g_csLog. Either target may be null.
void AppendLog(const char* text, HWND pLogView, CLogFile* pLogFile, COLORREF colour);

// Any thread: the lines made so far are in the view when this returns. A worker's lines go into
// the view on its thread in batches, a fraction of a second apart; a reader that must find every
// one of them (the log read back whole) asks for them first. Not under g_csLog on another thread
// than the view's: it waits for the view's thread.
void FlushLogView(HWND pLogView);

// One whole log event under g_csLog: with bStamp the maroon timestamp prefix, then the text, as
// one step in the view; the log file has it on the disk when this returns. A log file that
// cannot be written is said once in the view (and again when it can be); a red line counts as a
// problem for the tray. On the view's own
// thread only while no worker runs: a worker holding g_csLog may wait for that thread.
void LogEvent(const char* text, int nPort, HWND pLogView, CLogFile* pLogFile, COLORREF colour, bool bStamp);

// Where one worker's lines go: its port for the prefix, the view, the log file, and whether its
// failures also show as balloons; and the board that shows each port's state at a glance. A
// worker left behind after Stop is silenced: what it still does once its blocked call returns is
// not said.
struct LogTarget {
  int nPort = 0;
  HWND pLogView = nullptr;
  CLogFile* pLogFile = nullptr;
  bool bBalloon = false;
  const std::atomic<bool>* pSilenced = nullptr;
  CPortStatusBoard* pBoard = nullptr;  // null: no board; else it outlives the target

  LogTarget ForPort(int port) const {
    LogTarget other = *this;
    other.nPort = port;
    return other;
  }
  bool Silenced() const { return pSilenced && pSilenced->load(); }
};

// The red lines since ForgetProblems: how many, and the local time of the first. The tray shows
// them until someone opens the window.
struct ProblemsSince {
  LONG nCount = 0;
  SYSTEMTIME first = {};
};
ProblemsSince ProblemsSaid();
void ForgetProblems();

// LogEvent for the target's port; a red line also shows as a balloon when the target asks for them.
void LogEvent(const LogTarget& log, const std::string& text, COLORREF colour, bool bStamp = true);
// The text as a tray balloon, when the target asks for balloons and there is a tray.
void ShowErrorBalloon(const LogTarget& log, const std::string& text);
// A stamped red line and its balloon: a problem someone must look at.
void LogProblem(const LogTarget& log, const std::string& text);
