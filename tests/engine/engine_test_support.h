// Helpers of the engine tests: a log view fixture, a message pump, a tray double, and scoped
// seams for the settings file and the sender.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_tray.h"
#include "engine/file_identity.h"
#include "engine/port_status.h"
#include "support/window_text.h"
#include "tools/server_window/server_window.h"
#include "tools/test_kit/hidden_log_view.h"
#include "tools/test_kit/wait.h"

namespace engine_test {

using testing_support::CHiddenLogView;

// A hidden view on the test's thread.
class LogViewTest : public ::testing::Test {
 protected:
  void SetUp() override;

  CHiddenLogView m_view;
};

using testing_support::PumpUntil;
using testing_support::RunPumping;

// Records every call the engine makes on the tray.
class CTrayDouble : public IEngineTray {
 public:
  bool SetIconList(HICON first, HICON second) override;
  bool Animate(UINT frameMs, int seconds) override;
  bool StopAnimation() override;
  bool ShowBalloon(const char* text, const char* title, DWORD iconKind, UINT timeoutSeconds) override;
  std::string BalloonTitle() const override { return server_window::kAppTitle; }

  // "SetIconList", "Animate 1000 -1", "StopAnimation", "Balloon <kind> <timeout> <title>|<text>".
  std::vector<std::string> Calls() const;
  std::vector<std::string> Balloons() const;

 private:
  void Record(const std::string& call);
  mutable std::mutex m_mutex;
  std::vector<std::string> m_calls;
};

// Points the server's settings file (g_iniApp) at a file of the test while it lives.
class CScopedIni {
 public:
  explicit CScopedIni(const std::string& path);
  ~CScopedIni();
  CScopedIni(const CScopedIni&) = delete;
  CScopedIni& operator=(const CScopedIni&) = delete;
  void SetSerial(int port, const char* serial) const;

 private:
  std::string m_saved;
  std::string m_path;
};

// A local time: year, month, day, hour, minute, second.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second = 0);

// The status board's clock as a test sets it; read from any thread.
class CTestClock {
 public:
  explicit CTestClock(const SYSTEMTIME& start) : m_now(start) {}
  SYSTEMTIME Now() const;
  void Set(const SYSTEMTIME& now);
  StatusClock Fn() { return [this] { return Now(); }; }

 private:
  mutable std::mutex m_mutex;
  SYSTEMTIME m_now;
};

// Threads of this process right now.
int ThreadCount();
// Kernel handles this process holds right now; -1 when the system cannot say.
int HandleCount();

// Sets g_szSenderPath.
void UseSender(const std::string& path);

// An open handle that holds a file for writing, as a program still writing it would.
class CHeldFile {
 public:
  explicit CHeldFile(const std::string& path, DWORD share = FILE_SHARE_READ);
  ~CHeldFile();
  CHeldFile(const CHeldFile&) = delete;
  CHeldFile& operator=(const CHeldFile&) = delete;
  bool IsHeld() const { return m_hFile != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_hFile;
};

// A file's identity as the pass reads it before the send.
FileIdentity IdentityOf(const std::string& path);

}  // namespace engine_test
