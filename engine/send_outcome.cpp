// Outcome lines, balloons and filing of sent files; retries of files that could not be filed.
#include "engine/send_outcome.h"

#include <string>
#include <utility>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/filing.h"
#include "engine/send_claims.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"
#include "engine/system_error.h"

namespace {

constexpr DWORD kBalloonWarning = 2;  // NIIF_WARNING
constexpr UINT kBalloonSeconds = 12;

bool SameFileTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

ULONGLONG SizeOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Moves the file into its subfolder; when that fails, one red line says why and the file is
// remembered, still claimed, so that it is not sent again while it stays as it is.
void FileSent(const LogTarget& log, SentFile file, const char* subfolder, CWorkerState& state) {
  DWORD error = 0;
  if (FileAway(file.strFile.c_str(), file.strBase.c_str(), subfolder, file.strName.c_str(), &error)) {
    state.Claims().Release(file.strKey);
    return;
  }
  char reason[kMessageRoom] = "";
  FormatSystemError(error, reason, sizeof(reason));
  const std::string message = "Could not file \"" + file.strFile + "\" into " + subfolder + ": " + reason;
  LogEvent(message.c_str(), log.nPort, log.pLogView, log.pLogFile, kLogRed, true);

  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(file.strFile.c_str(), GetFileExInfoStandard, &data)) {
    state.Claims().Release(file.strKey);
    return;
  }
  UnfiledFile unfiled;
  unfiled.pszSubfolder = subfolder;
  unfiled.nSize = SizeOf(data);
  unfiled.ftLastWrite = data.ftLastWriteTime;
  unfiled.file = std::move(file);
  state.unfiled.push_back(std::move(unfiled));
}

}  // namespace

void ShowErrorBalloon(const LogTarget& log, const char* text) {
  if (!log.bBalloon || !g_pTray) return;
  const std::string title = g_pTray->GetTooltipText();
  g_pTray->ShowBalloon(text, title.c_str(), kBalloonWarning, kBalloonSeconds);
}

bool ConcludeSend(const LogTarget& log, SentFile file, DWORD code, DWORD sysError, CWorkerState& state) {
  const char* subfolder = "error\\";
  if (sysError != 0) {
    const bool notStarted = code == kSenderNotStarted;
    const char* text = notStarted ? "Error executing vintrawin.exe!\r\n" : "Error getting exit code!\r\n";
    LogEvent(text, log.nPort, log.pLogView, log.pLogFile, notStarted ? kLogRed : kLogMaroon, true);
    ShowErrorBalloon(log, text);
    char message[kMessageRoom] = "Error message: ";
    FormatSystemError(sysError, message, sizeof(message));
    LogEvent(message, log.nPort, log.pLogView, log.pLogFile, kLogMaroon, true);
    if (notStarted) {
      state.Claims().Release(file.strKey);
      return false;
    }
  } else if (code == 0) {
    LogEvent("File successfully sent!\r\n", log.nPort, log.pLogView, log.pLogFile, kLogGreen, true);
    subfolder = "done\\";
  } else {
    const char* text = SenderResultText(code);
    LogEvent(text, log.nPort, log.pLogView, log.pLogFile, kLogRed, true);
    ShowErrorBalloon(log, text);
  }
  FileSent(log, std::move(file), subfolder, state);
  return true;
}

void RetryUnfiled(CWorkerState& state) {
  for (auto it = state.unfiled.begin(); it != state.unfiled.end();) {
    const SentFile& file = it->file;
    WIN32_FILE_ATTRIBUTE_DATA data;
    bool forget = false;
    if (!GetFileAttributesExA(file.strFile.c_str(), GetFileExInfoStandard, &data)) {
      const DWORD error = GetLastError();
      forget = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    } else if (SizeOf(data) != it->nSize || !SameFileTime(data.ftLastWriteTime, it->ftLastWrite)) {
      forget = true;
    } else {
      // The subfolder may have been removed since; creating it is harmless when it exists.
      CreateDirectoryA((file.strBase + it->pszSubfolder).c_str(), nullptr);
      DWORD error = 0;
      forget = FileAway(file.strFile.c_str(), file.strBase.c_str(), it->pszSubfolder, file.strName.c_str(), &error);
    }
    if (forget) {
      state.Claims().Release(file.strKey);
      it = state.unfiled.erase(it);
    } else {
      ++it;
    }
  }
}

bool FinishPendingSends(const LogTarget& log, CWorkerState& state) {
  while (!state.pending.empty()) {
    PendingSend& pending = state.pending.front();
    const std::string message = "Still sending file: \"" + pending.file.strFile + "\"\r\n";
    LogEvent(message.c_str(), log.nPort, log.pLogView, log.pLogFile, kLogBlack, true);
    DWORD sysError = 0;
    bool stopped = false;
    const DWORD code = WaitForSender(pending.hProcess.Get(), &sysError, state.StopEvent(), &stopped);
    if (stopped) return false;
    SentFile file = std::move(pending.file);
    state.pending.erase(state.pending.begin());
    ConcludeSend(log, std::move(file), code, sysError, state);
  }
  return true;
}
