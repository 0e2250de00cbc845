// CEngineRunCommands: a start request from the settings in force, then run control's own handling.
#include "ui/engine_run_commands.h"

#include "settings/com_ports.h"
#include "settings/ini_file.h"
#include "settings/settings_values.h"
#include "ui/ui_globals.h"

namespace {

// The ports that are not on the machine now: of the rows, which are scanned all the same and shown
// "not present"; and of the jobs stored in the settings file without a row: the page loads no row
// for them, so without a word they would not be scanned.
void NoteAbsentPorts(StartRequest& request) {
  PortPresence present = {};
  EnumComPorts(present);
  PortPresence absent = {};
  for (size_t n = 1; n < absent.size(); ++n) absent[n] = present[n] ? 0 : 1;
  for (const JobRow& row : request.rows) {
    const int nPort = ParseComNumber(row.label.c_str());
    if (nPort <= 0 || nPort >= kPortTableSize) continue;
    if (absent[static_cast<size_t>(nPort)]) request.rowsNotPresent.push_back(nPort);
    absent[static_cast<size_t>(nPort)] = 0;
  }
  for (const JobRow& job : LoadJobTable(g_iniApp, absent)) request.absentPorts.push_back(ParseComNumber(job.label.c_str()));
}

// The job table (no rows before the Setup page exists), the log file and the balloon option.
StartRequest RequestFromSettings() {
  StartRequest request;
  if (g_pPortList) request.rows = ReadJobRows(*g_pPortList);
  NoteAbsentPorts(request);
  request.strLogFile = g_strLogFile.Str();
  request.bBalloon = g_bBalloon != 0;
  request.nQuietMs = static_cast<DWORD>(ReadQuietTime(g_iniApp));
  return request;
}

// The rows that Start reads: at most kMaxJobs.
int JobsOf(const StartRequest& request) {
  return static_cast<int>(request.rows.size() < static_cast<size_t>(kMaxJobs) ? request.rows.size() : kMaxJobs);
}

}  // namespace

void CEngineRunCommands::OnStart() {
  // A Start while scanning runs is ignored: the count of the running one stays.
  const bool idle = m_runControl.GetState() == RunState::kIdle;
  const StartRequest request = RequestFromSettings();
  m_runControl.OnStart(request);
  if (idle) m_nPorts = JobsOf(request);
}

void CEngineRunCommands::OnStop() { m_runControl.OnStop(); }

void CEngineRunCommands::OnRestart() {
  const StartRequest request = RequestFromSettings();
  m_runControl.OnRestart(request);
  m_nPorts = JobsOf(request);
}

void CEngineRunCommands::EndScanning() { m_runControl.EndScanning(); }

bool CEngineRunCommands::IsScanning() const { return m_runControl.GetState() == RunState::kRunning; }

int CEngineRunCommands::ScanningPorts() const { return IsScanning() ? m_nPorts : 0; }
