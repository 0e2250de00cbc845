// Waiting for a condition from a test or a benchmark, with or without handling this thread's messages.
// A wait of a second or more that times out says so on stderr, with what it waited for and where,
// so that a failure on a loaded machine reads as its cause rather than as the check after it.
// Shorter waits are probes ("is the box there yet?") and stay quiet.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace testing_support {

constexpr DWORD kReportedWaitMs = 1000;

// Checks done() every pollMs until it holds or timeoutMs passes; returns done(). what names the
// condition in the message a timeout prints ("the Log page to show"); without it the message
// names the calling line.
bool WaitUntil(const std::string& what, const std::function<bool()>& done, DWORD timeoutMs = 15000, DWORD pollMs = 20,
               const char* file = __builtin_FILE(), int line = __builtin_LINE());
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000, DWORD pollMs = 20,
               const char* file = __builtin_FILE(), int line = __builtin_LINE());
// The same on a thread with windows: dispatches this thread's messages while it waits (done is
// checked after every message), so its windows' timers and posted messages run. done may be empty:
// then it pumps for timeoutMs, a pause that prints nothing.
bool PumpUntil(const std::string& what, const std::function<bool()>& done, DWORD timeoutMs = 30000,
               const char* file = __builtin_FILE(), int line = __builtin_LINE());
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000, const char* file = __builtin_FILE(),
               int line = __builtin_LINE());
// Runs work on a new thread while the calling thread handles its messages, and the messages
// the thread posted; waits at most timeoutMs for it (a generous bound, not a timing check).
// Returns the thread's exit code (0), or 0xFFFFFFFF when it did not end.
DWORD RunPumping(const std::function<void()>& work, DWORD timeoutMs = 60000, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE());

// Prints that a wait of timeoutMs for what (or, when what is empty, for the condition on the
// calling line) timed out: for waits of a test's own making (a handle, a loop over windows).
void ReportTimeout(const std::string& what, DWORD timeoutMs, const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace testing_support
