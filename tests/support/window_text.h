// Reading windows from a test's helper thread or another process: texts, message boxes, waiting.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace testing_support {

std::string WindowText(HWND hwnd);
// The text of a message box (its static text control; the icon is a static without text).
std::string MessageBoxText(HWND box);
// Checks done() every pollMs until it holds or timeoutMs passes; returns done().
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000, DWORD pollMs = 20);
// The same on a thread with windows: dispatches this thread's messages while it waits (done is
// checked after every message), so its windows' timers and posted messages run. done may be empty:
// then it pumps for timeoutMs.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000);

}  // namespace testing_support
