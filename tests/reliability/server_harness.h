// Runs the real server out of process, in a folder of its own, and drives its window.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace reliability {

// Runs a command line, waits up to timeoutMs; returns its exit code (or ~0u when it did not end).
// With outputPath set, its standard output goes to that file.
DWORD RunTool(const std::string& commandLine, DWORD timeoutMs, const std::string& outputPath = std::string());

// The server in appDir (FiscalServer.exe, vintrawin.exe and FiscalServer.ini copied/written there),
// started with the given switches. The destructor closes it (quit question answered) or, as a
// last resort, terminates it, so no test leaves a server behind.
class ServerProcess {
 public:
  ServerProcess(const std::string& appDir, const std::string& switches);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool WaitForWindow(double seconds);
  bool Command(int id);  // 32772 Start, 32773 Stop, 32784 Restart; returns once handled
  bool Apply();          // marks the Setup page changed and presses Apply
  std::string LogText();  // the log view's text
  bool Close(double seconds);  // closes the window, answers Yes; true when the process ended
  bool Running() const;
  // Ends the process at once, as a crash or Task Manager would; its senders run on.
  void Kill();

 private:
  PROCESS_INFORMATION m_process = {};
};

// Copies the server and the sender stand-in into appDir and writes its settings file.
void InstallServer(const std::string& appDir, const std::string& iniText);

// Ends every sender stand-in (vintrawin.exe) still alive in this Wine session and returns how many.
// Under Wine a child whose parent is killed in the middle of CreateProcess never gets past its
// start-up (one thread, waiting on a pipe; it never runs, so it prints nothing) and would keep the
// test runner's output open; on Windows such a child runs normally. Call once no server runs.
size_t EndStraySenders();

// Writes a receipt with an id tag the sender stand-in journals; returns false when it exists.
bool DropReceipt(const std::string& path, const std::string& id, unsigned long exitCode, unsigned long sleepMs);

// The "#id" tag of a receipt file; empty when it has none or cannot be read.
std::string ReceiptId(const std::string& path);

// Counts the non-overlapping occurrences of needle in text.
size_t CountOf(const std::string& text, const std::string& needle);

}  // namespace reliability
