// Waiting on the UI thread without blocking the threads that send messages to its windows.
#pragma once

#include <windows.h>

#include <vector>

// Waits until every handle is signalled or timeoutMs has passed, carrying out meanwhile the
// messages other threads send to this thread's windows (a worker writing to the log view).
// Posted messages (input, commands) stay queued. Returns the handles not signalled.
std::vector<HANDLE> WaitHandlingSentMessages(std::vector<HANDLE> handles, DWORD timeoutMs);

// The same, carrying out every message of this thread (its windows' timers and posted messages
// too): for a thread with no modal loop left, such as the tray's after the window has closed.
std::vector<HANDLE> WaitHandlingAllMessages(std::vector<HANDLE> handles, DWORD timeoutMs);

// Milliseconds from now until a tick count, 0 once it has passed; tick counts wrap.
DWORD RemainingUntil(DWORD deadline);
