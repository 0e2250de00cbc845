// The activity log: coloured text appended to the log view and mirrored into the log file.
#pragma once

#include <windows.h>

#include <cstddef>

class CLogFile;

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

// One whole log event under g_csLog: with bStamp the maroon timestamp prefix, then the text, as
// one step in the view; the log file has it on the disk when this returns. On the view's own
// thread only while no worker runs: a worker holding g_csLog may wait for that thread.
void LogEvent(const char* text, int nPort, HWND pLogView, CLogFile* pLogFile, COLORREF colour, bool bStamp);
