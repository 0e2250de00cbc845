// CEngineRunCommands: a start request from the settings in force, then run control's own handling.
#include "ui/engine_run_commands.h"

#include "ui/start_settings.h"

namespace {

// The longest a Start waits for its first worker to begin.
constexpr DWORD kBeginWaitMs = 1000;

StartRequest RequestFromSettings() {
  StartSettings settings = ReadStartSettings();
  StartRequest request;
  for (auto& [label, paths] : settings.rows) request.rows.push_back({std::move(label), std::move(paths)});
  request.strLogFile = std::move(settings.logFile);
  request.bBalloon = settings.balloon;
  return request;
}

// A worker sets the running flag as the first thing it does, without the UI thread's help. Until
// it has, the pages read scanning as stopped: the Log page's apply, which runs right after the
// Setup page's apply has restarted scanning, would then skip its own restart and the log file it
// has just put in force would not be opened.
void WaitForWorkersToBegin(const CRunControl& runControl) {
  const DWORD start = GetTickCount();
  while (runControl.GetState() == RunState::kStarting && GetTickCount() - start < kBeginWaitMs) Sleep(1);
}

}  // namespace

void CEngineRunCommands::OnStart() {
  m_runControl.OnStart(RequestFromSettings());
  WaitForWorkersToBegin(m_runControl);
}

void CEngineRunCommands::OnStop() { m_runControl.OnStop(); }

void CEngineRunCommands::OnRestart() {
  m_runControl.OnRestart(RequestFromSettings());
  WaitForWorkersToBegin(m_runControl);
}

void CEngineRunCommands::EndScanning() { m_runControl.EndScanning(); }
