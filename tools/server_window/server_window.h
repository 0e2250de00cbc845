// Finds a running server's main window from another process and drives it: the demo, the
// out-of-process tests and the benchmarks use it.
#pragma once

#include <windows.h>

#include <string>

namespace server_window {

// The program's title (its string 107): the caption of the main window and of every message box.
constexpr char kAppTitle[] = "Ostrel Fiscal Printer Server v1.1";

// The first top-level dialog captioned kAppTitle of process pid (0: of any process) that holds a
// tab control (withTabs: the main window) or holds none (a message box of the server).
HWND FindTitledDialog(DWORD pid, bool withTabs);
// The main window: the top-level dialog with the app title that holds a tab control (a message
// box carries the same caption; the tab control tells them apart). nullptr when there is none.
HWND FindMainWindow();
// A quit question or other message box of the server with a Yes button.
HWND FindQuestionBox();
// A descendant of main with the control number id whose class starts with classPrefix.
HWND FindControl(HWND main, int id, const char* classPrefix);
HWND FindLogView(HWND main);

// These four act on the main window of process pid, or of any process when pid is 0.
bool WaitForMainWindow(double seconds, DWORD pid = 0);
// The text of the log view; false when there is no log view.
bool ReadLog(std::string* text, DWORD pid = 0);
// Sends command id (32772 Start, 32773 Stop, 32784 Restart) and returns once it was handled.
bool SendCommand(int id, DWORD timeoutMs = 60000, DWORD pid = 0);
// Marks the Setup page changed (the balloon box clicked twice, so its value stays), presses Apply.
bool Apply(DWORD pid = 0);
// Brings page n (0 Setup, 1 Log) of the main window to the front.
bool ShowPage(int page, DWORD pid = 0);
// Posts WM_CLOSE, answers the quit question Yes, waits until the window is gone.
bool Close(double seconds);

}  // namespace server_window
