// Waiting for a condition from a test or a benchmark, with or without handling this thread's messages.
#pragma once

#include <windows.h>

#include <functional>

namespace testing_support {

// Checks done() every pollMs until it holds or timeoutMs passes; returns done().
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000, DWORD pollMs = 20);
// The same on a thread with windows: dispatches this thread's messages while it waits (done is
// checked after every message), so its windows' timers and posted messages run. done may be empty:
// then it pumps for timeoutMs.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000);
// Runs work on a new thread while the calling thread handles its messages, and the messages
// the thread posted; waits at most timeoutMs for it (a generous bound, not a timing check).
// Returns the thread's exit code (0), or 0xFFFFFFFF when it did not end.
DWORD RunPumping(const std::function<void()>& work, DWORD timeoutMs = 60000);

}  // namespace testing_support
