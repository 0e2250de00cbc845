// The folder dispatch pass: search, announce, send, conclude, one file at a time.
#include "engine/dispatch_pass.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/filing.h"
#include "engine/scan_path.h"
#include "engine/send_claims.h"
#include "engine/send_outcome.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"

namespace {

// One red line per run for a path that does not fit the rooms the sender and the filing use.
void ReportTooLong(const LogTarget& log, const std::string& path, CWorkerState& state) {
  if (!state.reportedTooLong.insert(path).second) return;
  const std::string message = "Path too long, file not sent: \"" + path + "\"\r\n";
  LogEvent(message.c_str(), log.nPort, log.pLogView, log.pLogFile, kLogRed, true);
}

// Whether a found file is there to be sent now. A writer that has not finished holds it open,
// so opening it without sharing fails; a file gone since the search was filed by another worker
// (or taken away). Any other failure is left for the sender to report.
bool IsReadyToSend(const char* path) {
  const HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return true;
  }
  const DWORD error = GetLastError();
  return error != ERROR_SHARING_VIOLATION && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

PassResult SendOneFile(const LogTarget& log, const char* base, const char* name, CWorkerState& state) {
  char full[MAX_PATH];
  char target[MAX_PATH];
  const int written = std::snprintf(full, sizeof(full), "%s%s", base, name);
  if (written < 0 || written >= MAX_PATH || !FormatFilingTarget(target, base, "error\\", name, 1)) {
    ReportTooLong(log, std::string(base) + name, state);
    return PassResult::kCompleted;
  }
  SentFile file;
  file.strKey = ClaimKey(full);
  if (state.Claims().IsClaimed(file.strKey)) return PassResult::kCompleted;
  if (state.StopRequested()) return PassResult::kStopped;

  char serial[kSerialRoom];
  ReadSerialNumber(log.nPort, serial);
  char commandLine[kCommandLineRoom];
  if (!FormatSenderCommandLine(commandLine, sizeof(commandLine), g_szSenderPath, full, serial, log.nPort)) {
    ReportTooLong(log, full, state);
    return PassResult::kCompleted;
  }
  if (!state.Claims().Claim(file.strKey)) return PassResult::kCompleted;
  // Checked under the claim: no other worker can file it from here on.
  if (!IsReadyToSend(full)) {
    state.Claims().Release(file.strKey);
    ++state.nHeldOpen;
    return PassResult::kCompleted;
  }
  file.nPort = log.nPort;
  file.strFile = full;
  file.strBase = base;
  file.strName = name;

  char message[kMessageRoom];
  std::snprintf(message, sizeof(message), "Sending file: \"%s\"\r\n", full);
  LogEvent(message, log.nPort, log.pLogView, log.pLogFile, kLogBlack, true);

  DWORD sysError = 0;
  CHandle stillRunning;
  const DWORD code = RunSender(commandLine, &sysError, state.StopEvent(), &stillRunning);
  if (stillRunning) {
    state.pending.push_back(PendingSend{std::move(file), std::move(stillRunning)});
    return PassResult::kStopped;
  }
  return ConcludeSend(log, std::move(file), code, sysError, state) ? PassResult::kCompleted
                                                                    : PassResult::kSenderMissing;
}

void CreateSubfolder(const char* base, const char* name) {
  char path[MAX_PATH];
  const int written = std::snprintf(path, sizeof(path), "%s%s", base, name);
  if (written > 0 && written < MAX_PATH) CreateDirectoryA(path, nullptr);
}

}  // namespace

PassResult ProcessPathSpec(const char* pszScanPath, int nPort, HWND pLogView, CLogFile* pLogFile, bool bBalloon,
                           CWorkerState& state) {
  const LogTarget log{nPort, pLogView, pLogFile, bBalloon};
  char base[MAX_PATH];
  char search[MAX_PATH];
  if (!SplitScanPath(pszScanPath, base, search)) {
    ReportTooLong(log, pszScanPath, state);
    return PassResult::kCompleted;
  }
  // Usually there already; when the folder is missing both fail quietly.
  CreateSubfolder(base, "done");
  CreateSubfolder(base, "error");

  WIN32_FIND_DATAA found;
  CFindHandle finder(FindFirstFileA(search, &found));
  if (!finder) return PassResult::kCompleted;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const PassResult result = SendOneFile(log, base, found.cFileName, state);
    if (result != PassResult::kCompleted) return result;
  } while (FindNextFileA(finder.Get(), &found));
  return PassResult::kCompleted;
}
