// The real FiscalServer.exe in a folder of its own (with its help file), started and watched from the test.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "support/test_support.h"
#include "support/window_text.h"
#include "tools/server_window/server_window.h"
#include "tools/test_kit/server_process.h"

namespace app_test {

using server_window::kAppTitle;
constexpr const char* kTitle = kAppTitle;

using testing_support::ServerProcess;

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

using testing_support::WindowText;
inline std::string BoxText(HWND box) { return testing_support::MessageBoxText(box); }
// A process of its own takes longer to come and go than a window of this one.
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000, const char* file = __builtin_FILE(),
                      int line = __builtin_LINE()) {
  return testing_support::WaitUntil(std::string(), done, timeoutMs, 50, file, line);
}

}  // namespace app_test
