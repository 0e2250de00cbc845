// The real FiscalServer.exe in a folder of its own, started and watched from the test.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "support/test_support.h"
#include "support/window_text.h"
#include "tools/server_window/server_window.h"

namespace app_test {

using server_window::kAppTitle;
constexpr const char* kTitle = kAppTitle;

// A temp folder holding copies of FiscalServer.exe (with its help file) and the sender stand-in,
// and the settings files the test writes.
class ServerFolder {
 public:
  ServerFolder();
  const std::string& Path() const { return m_dir.Path(); }
  std::string operator/(const std::string& relative) const { return m_dir / relative; }
  std::string Exe() const { return m_dir / "FiscalServer.exe"; }
  bool Ready() const { return m_ready; }

 private:
  testing_support::TempDir m_dir;
  bool m_ready = false;
};

// One run of the server. Every process started is ended: the destructor terminates it when it
// is still running.
class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts exe with the arguments, in its own folder.
  bool Start(const std::string& exe, const std::string& arguments = "");
  bool Running() const;
  // Waits for the end; false when it did not end within timeoutMs.
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
  void Terminate();

  // The main window (the dialog captioned with the title that holds a tab control), shown or not.
  HWND MainWindow() const;
  // A message box of the process captioned with the title.
  HWND TitleBox() const;

  // Asks the window to close as the tray's Exit does (WM_CLOSE), answers a quit question Yes, and
  // waits for the process to end.
  bool Close(DWORD timeoutMs = 30000);

 private:
  PROCESS_INFORMATION m_process = {};
};

using testing_support::WindowText;
inline std::string BoxText(HWND box) { return testing_support::MessageBoxText(box); }
// A process of its own takes longer to come and go than a window of this one.
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
  return testing_support::WaitUntil(done, timeoutMs, 50);
}

}  // namespace app_test
