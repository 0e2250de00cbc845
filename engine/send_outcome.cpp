// Outcome lines, balloons and filing of sent files; retries of files that could not be filed.
#include "engine/send_outcome.h"

#include <string>
#include <utility>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/file_names.h"
#include "engine/filing.h"
#include "engine/receipt_journal.h"
#include "engine/send_claims.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"
#include "engine/system_error.h"

namespace {

constexpr DWORD kBalloonWarning = 2;  // NIIF_WARNING
constexpr UINT kBalloonSeconds = 12;

void Log(const LogTarget& log, const std::string& message, COLORREF colour) {
  LogEvent(message.c_str(), log.nPort, log.pLogView, log.pLogFile, colour, true);
}

// The file is out of the worker's hands: its send is closed in the journal and its claim goes.
void Forget(const SentFile& file, const char* where, CWorkerState& state) {
  if (state.pJournal && file.nJournalSeq) state.pJournal->Closed(file.nJournalSeq, where);
  state.Claims().Release(file.strKey);
}

const char* WhereOf(const wchar_t* subfolder) { return subfolder[0] == L'd' ? "done" : "error"; }

bool HasIdentity(const FileIdentity& identity) { return identity != FileIdentity(); }

enum class Standing { kSame, kChanged, kGone, kUnknown };

// Whether the file at the path is still the one that was sent.
Standing StandingOf(const SentFile& file) {
  FileIdentity now;
  DWORD error = 0;
  switch (ReadIdentityOf(file.FullPath(), file.wstrBase, file.identity.dwVolume, &now, &error)) {
    case IdentityRead::kGone:
      return Standing::kGone;
    case IdentityRead::kUnknown:
      return Standing::kUnknown;
    case IdentityRead::kRead:
      break;
  }
  return HasIdentity(file.identity) && now != file.identity ? Standing::kChanged : Standing::kSame;
}

// Moves the file into its subfolder, unless it is another file by now. When the move fails, one
// red line says why and the file is kept, still claimed, so that it is not sent again.
void FileSent(const LogTarget& log, SentFile file, const wchar_t* subfolder, CWorkerState& state) {
  const Standing standing = StandingOf(file);
  if (standing == Standing::kChanged) {
    // Rewritten during the print: the new content is a new receipt, sent by a later pass.
    Log(log, "File changed while it was being sent, not filed: \"" + file.strFile + "\" is sent again as a new receipt\r\n",
        kLogRed);
    Forget(file, "changed", state);
    return;
  }
  if (standing == Standing::kGone) {
    Forget(file, "gone", state);
    return;
  }
  DWORD error = 0;
  if (FileAway(file.FullPath(), file.wstrBase, subfolder, file.wstrName, &error)) {
    Forget(file, WhereOf(subfolder), state);
    return;
  }
  char reason[kMessageRoom] = "";
  FormatSystemError(error, reason, sizeof(reason));
  Log(log, "Could not file \"" + file.strFile + "\" into " + AnsiForLog(subfolder) + ": " + reason, kLogRed);
  UnfiledFile unfiled;
  unfiled.pszSubfolder = subfolder;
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
  const wchar_t* subfolder = L"error\\";
  if (sysError != 0) {
    const bool notStarted = code == kSenderNotStarted;
    const char* text = notStarted ? "Error executing vintrawin.exe!\r\n" : "Error getting exit code!\r\n";
    LogEvent(text, log.nPort, log.pLogView, log.pLogFile, notStarted ? kLogRed : kLogMaroon, true);
    ShowErrorBalloon(log, text);
    char message[kMessageRoom] = "Error message: ";
    FormatSystemError(sysError, message, sizeof(message));
    LogEvent(message, log.nPort, log.pLogView, log.pLogFile, kLogMaroon, true);
    if (notStarted) {
      // Nothing reached the printer: the file stays and is sent at the next Start.
      Forget(file, "unsent", state);
      return false;
    }
  } else if (code == 0) {
    LogEvent("File successfully sent!\r\n", log.nPort, log.pLogView, log.pLogFile, kLogGreen, true);
    subfolder = L"done\\";
  } else {
    const char* text = SenderResultText(code);
    LogEvent(text, log.nPort, log.pLogView, log.pLogFile, kLogRed, true);
    ShowErrorBalloon(log, text);
  }
  if (state.pJournal && file.nJournalSeq) state.pJournal->Ended(file.nJournalSeq, code, sysError);
  FileSent(log, std::move(file), subfolder, state);
  return true;
}

void RetryUnfiled(const LogTarget& log, CWorkerState& state) {
  for (auto it = state.unfiled.begin(); it != state.unfiled.end();) {
    const SentFile& file = it->file;
    const Standing standing = StandingOf(file);
    if (it->bInterrupted) {
      // Said once, whatever became of the file: only the printer can tell whether it printed.
      const std::string message = "Print interrupted (the server ended while sending \"" + file.strFile +
                                  "\"): check the printer before putting the file back\r\n";
      Log(log, message, kLogRed);
      ShowErrorBalloon(log, message.c_str());
      it->bInterrupted = false;
    }
    bool forget = false;
    const char* where = "";
    if (standing == Standing::kGone) {
      forget = true;
      where = "gone";
    } else if (standing == Standing::kChanged) {
      // A new receipt under the old name.
      forget = true;
      where = "changed";
    } else if (standing == Standing::kSame) {
      // The subfolder may have been removed since; creating it is harmless when it exists.
      CreateDirectoryW((file.wstrBase + it->pszSubfolder).c_str(), nullptr);
      DWORD error = 0;
      forget = FileAway(file.FullPath(), file.wstrBase, it->pszSubfolder, file.wstrName, &error);
      where = WhereOf(it->pszSubfolder);
    }
    // Unknown (a share away, a path error): kept, and never sent again meanwhile.
    if (forget) {
      Forget(file, where, state);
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
