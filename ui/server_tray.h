// CServerTray: the server's tray icon, with the menu greying and the engine's tray calls.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "classlib/system_tray.h"
#include "engine/engine_tray.h"

// The callback message of the tray icon: mouse events on it reach the main window as this.
constexpr UINT WM_TRAYNOTIFY = WM_APP + 0x21;

// Greys and disables "&Start" while scanning runs, "&Stop" while it does not; every other item
// stays as it is.
void GreyRunCommands(HMENU popup, bool scanning);

// What the tray's tooltip tells; built by the main window from run control once a second.
struct TraySummary {
  bool bScanning = false;
  int nPorts = 0;        // the jobs being scanned
  int nPrinting = -1;    // of those, the ports that print now (their worker runs); -1: all of them
  LONG nProblems = 0;    // red lines since the window was last opened
  SYSTEMTIME problemsSince = {};  // local time of the first of them
  bool bCounts = false;  // the day's counts are known
  unsigned nPrinted = 0;
  unsigned nFailed = 0;
};

// The tooltip that tells whether receipts are being printed: the title and "scanning N ports"
// (one "port"; "scanning 1 of 2 ports" while a port does not print) or "stopped", then, as far as
// room (terminator included) allows, the problems nobody has looked at and today's counts:
// "T - scanning 2 ports — 3 problems since 14:02 — 152 printed, 1 failed today".
std::string RunStateTooltip(const std::string& title, const TraySummary& summary, size_t room);
// While the window has closed and a print still runs: "<title> - finishing the print on COM3 before
// quitting" (or "on COM3 and COM5").
std::string FinishingTooltip(const std::string& title, const std::vector<int>& ports);

// The tray component as the engine sees it: the engine's calls go straight to the component,
// which hands work from worker threads over to its own window's thread.
class CServerTray : public CSystemTray, public IEngineTray {
 public:
  CServerTray() = default;

  bool SetIconList(HICON first, HICON second) override { return CSystemTray::SetIconList(first, second); }
  bool Animate(UINT frameMs, int seconds) override { return CSystemTray::Animate(frameMs, seconds); }
  bool StopAnimation() override { return CSystemTray::StopAnimation(); }
  bool ShowBalloon(const char* text, const char* title, DWORD iconKind, UINT timeoutSeconds) override {
    return CSystemTray::ShowBalloon(text, title, iconKind, timeoutSeconds);
  }
  // The tooltip in the form that fits a balloon's title (the title alone before the first summary).
  std::string BalloonTitle() const override;

  // The tooltip for the summary, in full where the shell has room, and the balloons' title.
  void ShowSummary(const std::string& title, const TraySummary& summary);

 protected:
  // Decided anew each time the menu opens, from run control's state at that moment.
  void CustomizeMenu(HMENU popup) override;

 private:
  mutable std::mutex m_titleLock;  // the engine asks for the title from worker threads
  std::string m_strBalloonTitle;   // empty: the tooltip itself
};

// The one tray object: constructed before start-up, its icon removed when the process ends.
extern CServerTray g_TrayIcon;
