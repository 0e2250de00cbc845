// Helpers of the tray tests: a stand-in main window, a message pump and looks at the shell.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "classlib/system_tray.h"
#include "res/resource.h"
#include "support/window_text.h"

namespace tray_test {

constexpr UINT kTrayNotify = WM_APP + 0x21;
constexpr UINT kTrayId = 134;  // the icon and its menu resource

// A plain top-level window that forwards the tray's callback message to the tray, as the main
// window does, and records the commands it receives.
class MainWindow {
 public:
  MainWindow();
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Hwnd() const { return m_wnd; }
  void SetTray(CSystemTray* tray) { m_tray = tray; }
  const std::vector<UINT>& Commands() const { return m_commands; }
  int NullMessages() const { return m_nullMessages; }

 private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_wnd = nullptr;
  CSystemTray* m_tray = nullptr;  // borrowed
  std::vector<UINT> m_commands;
  int m_nullMessages = 0;
};

using testing_support::PumpUntil;
void PumpFor(DWORD ms);

// Wine's notification area starts with the process's first window; waits until it is there.
bool WaitForTaskbar();
// Whether the shell holds the icon (an unchanged NIM_MODIFY succeeds only for a known icon).
bool ShellHasIcon(HWND wnd, UINT id);
// Wine shows its notification area as a window of its own while it displays an icon.
bool WineTrayShowsIcons();
// A balloon: a visible tooltip window of the shell's process.
bool ShellShowsBalloon();

// Sends the shell's "TaskbarCreated" to every top-level window, as a restarted taskbar does.
void BroadcastTaskbarCreated();

// Tray notification parameters as the shell sends them.
inline LPARAM MouseMessage(UINT message) { return static_cast<LPARAM>(message); }

// An icon of the program's resources (shared: nobody destroys it).
inline HICON AppIcon(int id) { return LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)); }

// A tray on a stand-in main window, showing an icon that differs from both animation frames, so
// that its return can be told apart.
class CreatedTray : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(WaitForTaskbar()); }
  void SetUp() override { ASSERT_TRUE(m_tray.Create(m_main.Hwnd(), kTrayNotify, "tip", m_before, kTrayId)); }

  MainWindow m_main;
  CSystemTray m_tray;
  const HICON m_before = AppIcon(IDI_MAIN);
  const HICON m_rest = AppIcon(IDI_SMALL);
  const HICON m_busy = AppIcon(IDI_BUSY);
};

}  // namespace tray_test
