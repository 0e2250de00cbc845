// The main window with stand-in pages and a recording run control, run modally for a test.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "classlib/property_page.h"
#include "engine/port_status.h"
#include "ui/main_sheet.h"
#include "ui/run_commands.h"

namespace ui_main_test {

// A page on one of the program's templates with its tab icon, counting applies and resets.
class CStandInPage : public CPropertyPage {
 public:
  CStandInPage(UINT templateId, UINT iconId);
  int applies = 0;
  int resets = 0;

 protected:
  BOOL OnApply() override;
  void OnReset() override;
};

// Records what the main window asks of run control, with the sheet's state at that moment:
// "start page=<active page> shown=<0|1>", "stop", "restart", "end". The running state it reports
// is the test's to set (stopped until then); the commands do not change it.
class CRunRecorder : public IRunCommands {
 public:
  void Watch(const CPropertySheet* sheet) { m_sheet = sheet; }
  void OnStart() override;
  void OnStop() override { Record("stop"); }
  void OnRestart() override { Record("restart"); }
  void EndScanning() override { Record("end"); }
  bool IsScanning() const override { return m_scanning.load(); }
  int ScanningPorts() const override { return m_scanning.load() ? m_ports.load() : 0; }
  int PrintingPorts() const override {
    return m_scanning.load() ? (m_printing.load() < 0 ? m_ports.load() : m_printing.load()) : 0;
  }
  const CPortStatusBoard* StatusBoard() const override { return &board; }
  // Any thread.
  // printing: of the ports, those that print now; -1: all of them.
  void SetState(bool scanning, int ports, int printing = -1) {
    m_ports = ports;
    m_printing = printing;
    m_scanning = scanning;
  }
  std::vector<std::string> Calls() const;

  // Today's counts for the tray, on the system's clock: the test notes outcomes on it.
  CPortStatusBoard board;

 private:
  void Record(const std::string& call);
  const CPropertySheet* m_sheet = nullptr;  // borrowed
  std::atomic<bool> m_scanning{false};
  std::atomic<int> m_ports{0};
  std::atomic<int> m_printing{-1};
  mutable std::mutex m_mutex;
  std::vector<std::string> m_calls;
};

// The main window with a recorded help request instead of the shell's viewer, telling when its
// initialisation is over.
class CTestSheet : public CHighColorPropertySheet {
 public:
  explicit CTestSheet(IRunCommands& run) : CHighColorPropertySheet(107, run) {}
  std::vector<std::string> helpOpened;  // read once the run is over
  std::atomic<int> helpRequests{0};     // the same count, for a helper thread to wait on
  std::atomic<bool> initialised{false};

 protected:
  BOOL OnInitDialog() override;
  void OpenHelpFile(const char* path) override {
    helpOpened.emplace_back(path);
    ++helpRequests;
  }
};

// One modal run of the main window. Run calls script on a helper thread once the window's
// initialisation is over and its message loop runs (commands the switches posted may be pending);
// afterwards, if the window is still there, it quits it as a user would (Exit, then Yes), so every
// test ends.
class SheetRun {
 public:
  explicit SheetRun(std::vector<std::string> arguments = {});
  INT_PTR Run(const std::function<void(HWND sheet)>& script);

  CRunRecorder run;
  CStandInPage setup;
  CStandInPage log;
  CTestSheet sheet;
};

// From the helper thread: answers the quit question (or any box captioned with the title) with
// button, returning the box's text; empty when no box came within timeoutMs.
std::string AnswerBox(int button, DWORD timeoutMs = 15000);
// Sends a command to the sheet and waits until it has been handled; false when the sheet did
// not answer in time (a modal box it opened keeps it busy).
bool SendCommand(HWND sheet, UINT id, DWORD timeoutMs = 5000);

}  // namespace ui_main_test
