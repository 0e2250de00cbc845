// IRunCommands: what the main window asks of run control.
#pragma once

#include <windows.h>

#include <vector>
class CPortStatusBoard;

// Start, Stop and Restart of the buttons, the tray menu and "-start"; EndScanning when the main
// window is destroyed; and the running state that the window, its pages and its tray show. Every
// call comes from the UI thread. Start reads the job table, the log file path and the balloon
// option as they are at that moment.
class IRunCommands {
 public:
  virtual ~IRunCommands() = default;

  virtual void OnStart() = 0;
  virtual void OnStop() = 0;
  virtual void OnRestart() = 0;
  // The window goes: scanning ends, running senders are waited for within the grace period.
  virtual void EndScanning() = 0;

  // Scanning runs: receipts are being printed (a worker has begun and Stop has not come).
  virtual bool IsScanning() const = 0;
  // The jobs being scanned; 0 when scanning does not run.
  virtual int ScanningPorts() const = 0;
  // Of those, the ports that print now: their worker runs and does not pause for a sender that
  // cannot be started.
  virtual int PrintingPorts() const { return ScanningPorts(); }

  // After EndScanning: the ports whose sender still prints.
  virtual std::vector<int> PortsStillPrinting() const { return {}; }
  // After EndScanning: waits at most maxMs for those senders, carrying out this thread's
  // messages, and files what they printed.
  virtual void FinishPrints(DWORD) {}

  // Each port's state at a glance (engine/port_status.h, reached through engine/run_control.h); it
  // lives as long as run control. Null when there is none.
  virtual const CPortStatusBoard* StatusBoard() const = 0;
};
