// The real FiscalServer.exe run out of process in a folder of its own, and its windows seen
// from outside: for the whole-program tests and the benchmarks.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

// Makes appDir (when missing) and copies FiscalServer.exe and the windowed sender stand-in into it
// from ExeDir(); writes FiscalServer.ini with iniText unless it is empty. False when a copy failed.
bool InstallServer(const std::string& appDir, const std::string& iniText = std::string());

// One run of the server. No process outlives its owner: the destructor closes a server still
// running as the user would (quit question answered), and ends it at once when that fails.
class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts exe with the arguments, in its own folder.
  bool Start(const std::string& exe, const std::string& arguments = std::string());
  bool Running() const;
  // Waits for the end; false when it did not end within timeoutMs.
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
  // Ends the process at once, as a crash or Task Manager would (its senders run on), and lets
  // its handles go.
  void Terminate(UINT exitCode = 99);
  // The process, for figures taken from outside; nullptr when none was started.
  HANDLE Handle() const { return m_process.hProcess; }

  // The main window (the dialog captioned with the title that holds a tab control), shown or not.
  HWND MainWindow() const;
  // A message box of the process captioned with the title.
  HWND TitleBox() const;
  bool WaitForMainWindow(DWORD timeoutMs, const char* file = __builtin_FILE(), int line = __builtin_LINE());

  // Sends a menu command (32772 Start, 32773 Stop, 32784 Restart); true once it was handled.
  bool Command(int id, DWORD timeoutMs = 90000, const char* file = __builtin_FILE(), int line = __builtin_LINE());
  // Marks the Setup page changed and presses Apply.
  bool Apply(const char* file = __builtin_FILE(), int line = __builtin_LINE());
  // The log view's text; empty when there is none.
  std::string LogText();

  // Asks the window to close as the tray's Exit does (WM_CLOSE), answers a quit question Yes, and
  // waits for the process to end.
  bool Close(DWORD timeoutMs = 30000);

 private:
  PROCESS_INFORMATION m_process = {};
};

}  // namespace testing_support
