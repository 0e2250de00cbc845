// CEngineRunCommands: the main window's Start, Stop and Restart carried out by the engine's run control.
#pragma once

#include "engine/run_control.h"
#include "ui/run_commands.h"

// Each Start and Restart hands run control the job table, log file and balloon option as they
// are at that moment; the sender is vintrawin.exe beside the server. Scanning runs from the
// moment a Start has started its workers.
class CEngineRunCommands : public IRunCommands {
 public:
  void OnStart() override;
  void OnStop() override;
  void OnRestart() override;
  void EndScanning() override;
  bool IsScanning() const override;
  int ScanningPorts() const override;
  int PrintingPorts() const override { return m_runControl.PrintingPorts(); }
  std::vector<int> PortsStillPrinting() const override { return m_runControl.PortsStillPrinting(); }
  void FinishPrints(DWORD maxMs) override { m_runControl.FinishPrints(maxMs); }
  const CPortStatusBoard* StatusBoard() const override { return &m_runControl.StatusBoard(); }

  const CRunControl& RunControl() const { return m_runControl; }

 private:
  CRunControl m_runControl;
  int m_nPorts = 0;  // rows handed to the Start that runs
};
