// The folder dispatch pass: search, announce, send, conclude, one file at a time.
#include "engine/dispatch_pass.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/file_identity.h"
#include "engine/file_names.h"
#include "engine/filing.h"
#include "engine/receipt_journal.h"
#include "engine/scan_path.h"
#include "engine/send_claims.h"
#include "engine/send_outcome.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"
#include "engine/system_error.h"
#include "settings/ini_file.h"
#include "settings/settings_values.h"

namespace {

// One red line per run for a path: the same fault is not said at every pass.
void ReportOnce(const LogTarget& log, const std::string& path, const std::string& message, CWorkerState& state) {
  if (!state.reported.insert(path).second) return;
  LogEvent(message.c_str(), log.nPort, log.pLogView, log.pLogFile, kLogRed, true);
}

void ReportTooLong(const LogTarget& log, const std::string& path, CWorkerState& state) {
  ReportOnce(log, path, "Path too long, file not sent: \"" + path + "\"\r\n", state);
}

enum class Readiness {
  kReady,    // opened alone: nobody writes it
  kBusy,     // a writer holds it, or it is gone since the search: later
  kUnknown,  // cannot be opened for another reason: the sender will say why
};

// Whether a found file is there to be sent now: a writer that has not finished holds it open, so
// opening it without sharing fails. The identity is read from the same opening.
Readiness CheckReady(const std::wstring& path, FileIdentity* identity) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) {
    ReadIdentity(file.Get(), identity);
    return Readiness::kReady;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return Readiness::kBusy;
  }
  return Readiness::kUnknown;
}

// A name the code page cannot hold, not even by its short alias: the sender cannot be given it,
// so it goes to error\ untouched, with one red line, instead of failing at every pass.
void FileUnsendable(const LogTarget& log, const std::wstring& base, const std::wstring& name, CWorkerState& state) {
  const std::wstring full = base + name;
  const std::string key = ClaimKey(full);
  FileIdentity identity;
  if (state.Claims().IsClaimed(key) || CheckReady(full, &identity) == Readiness::kBusy) return;
  if (!state.Claims().Claim(key)) return;
  const std::string shown = AnsiForLog(full);
  DWORD error = 0;
  if (FileAway(full, base, L"error\\", name, &error)) {
    const std::string message = "File name cannot be handed to vintrawin.exe, not sent: \"" + shown +
                                "\" is in error\\\r\n";
    LogEvent(message.c_str(), log.nPort, log.pLogView, log.pLogFile, kLogRed, true);
    ShowErrorBalloon(log, message.c_str());
  } else {
    char reason[kMessageRoom] = "";
    FormatSystemError(error, reason, sizeof(reason));
    ReportOnce(log, "name:" + shown,
               "File name cannot be handed to vintrawin.exe, not sent, and not filed into error\\: \"" + shown +
                   "\": " + reason,
               state);
  }
  state.Claims().Release(key);
}

PassResult SendOneFile(const LogTarget& log, const char* base, const std::wstring& wideBase,
                       const WIN32_FIND_DATAW& found, CWorkerState& state) {
  const std::wstring longName = found.cFileName;
  std::string name;
  if (!ExactAnsi(longName, &name) && !(found.cAlternateFileName[0] && ExactAnsi(found.cAlternateFileName, &name))) {
    FileUnsendable(log, wideBase, longName, state);
    return PassResult::kCompleted;
  }
  char full[MAX_PATH];
  std::wstring target;
  const int written = std::snprintf(full, sizeof(full), "%s%s", base, name.c_str());
  if (written < 0 || written >= MAX_PATH || !FormatFilingTarget(&target, wideBase, L"error\\", longName, 1)) {
    ReportTooLong(log, std::string(base) + name, state);
    return PassResult::kCompleted;
  }
  SentFile file;
  file.strKey = ClaimKey(wideBase + longName);
  if (state.Claims().IsClaimed(file.strKey)) return PassResult::kCompleted;
  if (state.StopRequested()) return PassResult::kStopped;

  // Read anew for each file, so a serial number changed while scanning runs is used at once.
  const std::string serial = ReadPortSerial(g_iniApp, log.nPort);
  char commandLine[kCommandLineRoom];
  if (!FormatSenderCommandLine(commandLine, sizeof(commandLine), g_szSenderPath, full, serial.c_str(), log.nPort)) {
    ReportTooLong(log, full, state);
    return PassResult::kCompleted;
  }
  if (!state.Claims().Claim(file.strKey)) return PassResult::kCompleted;
  // Checked under the claim: no other worker can file it from here on.
  if (CheckReady(wideBase + longName, &file.identity) == Readiness::kBusy) {
    state.Claims().Release(file.strKey);
    ++state.nHeldOpen;
    return PassResult::kCompleted;
  }
  file.nPort = log.nPort;
  file.strFile = full;
  file.wstrBase = wideBase;
  file.wstrName = longName;

  char message[kMessageRoom];
  std::snprintf(message, sizeof(message), "Sending file: \"%s\"\r\n", full);
  LogEvent(message, log.nPort, log.pLogView, log.pLogFile, kLogBlack, true);
  ++state.nTaken;

  // On the disk before the sender starts: if the server dies during the print, the next start
  // knows that this receipt may have printed and does not send it again.
  if (state.pJournal) file.nJournalSeq = state.pJournal->Sent(log.nPort, full, wideBase, longName, file.identity);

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

// A folder that cannot be listed is said once when it goes, and once when it is back: a typo, a
// renamed folder or an unplugged share must not look like a quiet shop.
void NoteReachable(const LogTarget& log, const std::string& scanPath, bool reachable, DWORD error,
                   CWorkerState& state) {
  if (reachable) {
    if (state.unreachable.erase(scanPath) == 0) return;
    const std::string message = "Folder can be reached again: \"" + scanPath + "\"\r\n";
    LogEvent(message.c_str(), log.nPort, log.pLogView, log.pLogFile, kLogNavy, true);
    return;
  }
  if (!state.unreachable.insert(scanPath).second) return;
  char reason[kMessageRoom] = "";
  FormatSystemError(error, reason, sizeof(reason));
  const std::string message = "Cannot reach folder \"" + scanPath + "\": " + reason;
  LogEvent(message.c_str(), log.nPort, log.pLogView, log.pLogFile, kLogRed, true);
  ShowErrorBalloon(log, message.c_str());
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

  // The wide search gives the real names, also those the code page cannot hold.
  const std::wstring wideBase = WideFromAnsi(base);
  const std::wstring wideSearch = WideFromAnsi(search);
  const bool pattern = IsWildcardPath(pszScanPath);
  const std::wstring filePattern = wideSearch.substr(wideBase.size());
  WIN32_FIND_DATAW found;
  CFindHandle finder(FindFirstFileW(wideSearch.c_str(), &found));
  if (!finder) {
    DWORD error = GetLastError();
    // No match in a folder that is there is a quiet pass; anything else means it cannot be listed.
    const bool noMatch = error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
    NoteReachable(log, pszScanPath, noMatch && IsFolder(wideBase, &error), error, state);
    return PassResult::kCompleted;
  }
  NoteReachable(log, pszScanPath, true, ERROR_SUCCESS, state);
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // The system also matches the short alias: "*.txt" would find "x.txtpart".
    if (pattern && !MatchesPattern(found.cFileName, filePattern)) continue;
    const PassResult result = SendOneFile(log, base, wideBase, found, state);
    if (result != PassResult::kCompleted) return result;
  } while (FindNextFileW(finder.Get(), &found));
  return PassResult::kCompleted;
}
