// Outcome lines, balloons and the filing of receipts; retries of what could not be filed.
#include "engine/receipt_filing.h"

#include "engine/file_names.h"
#include "engine/filing.h"
#include "engine/port_status.h"
#include "engine/receipt_claim.h"
#include "engine/receipt_ledger.h"
#include "engine/sender_contract.h"
#include "classlib/system_error.h"

namespace {

const char* WhereOf(const wchar_t* bin) { return bin[0] == L'd' ? "done" : "error"; }

std::string SystemReason(DWORD error) {
  char reason[kMessageRoom] = "";
  FormatSystemError(error, reason, sizeof(reason));
  return reason;
}

enum class Standing { kSame, kChanged, kGone, kUnknown };

// Whether the file at the path is still the one that was sent.
Standing StandingOf(const ReceiptFile& file) {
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
  return file.identity != FileIdentity() && now != file.identity ? Standing::kChanged : Standing::kSame;
}

}  // namespace

void SayOutcome(const LogTarget& log, Receipt& receipt) {
  const DWORD code = receipt.dwCode;
  receipt.bOutcomeSaid = true;
  receipt.pszBin = L"error\\";
  if (receipt.dwSysError != 0) {
    // Read: the sender ran, nobody knows how it ended.
    LogEvent(log, "Error getting exit code!\r\n", kLogMaroon);
    ShowErrorBalloon(log, "Error getting exit code!\r\n");
    LogEvent(log, "Error message: " + SystemReason(receipt.dwSysError), kLogMaroon);
  } else if (code == 0) {
    LogEvent(log, "File successfully sent!\r\n", kLogGreen);
    receipt.pszBin = L"done\\";
  } else {
    LogProblem(log, SenderResultText(code));
  }
  NoteOutcome(log, OutcomeOfExit(code, receipt.dwSysError), code);
}

Concluded ConcludeSend(const LogTarget& log, Receipt& receipt, DWORD code, DWORD sysError, CReceiptLedger& ledger) {
  if (sysError != 0 && code == kSenderNotStarted) {
    LogProblem(log, "Error executing vintrawin.exe!\r\n");
    LogEvent(log, "Error message: " + SystemReason(sysError), kLogMaroon);
    NoteSenderNotStarted(log);
    // Nothing reached the printer: the file stays and is sent at the next Start.
    ledger.Filed(receipt, "unsent");
    return Concluded::kSenderMissing;
  }
  ledger.Ended(receipt, code, sysError);
  SayOutcome(log, receipt);
  return FileReceipt(log, receipt, ledger) ? Concluded::kFiled : Concluded::kKept;
}

bool FileReceipt(const LogTarget& log, Receipt& receipt, CReceiptLedger& ledger) {
  const Standing standing = StandingOf(receipt.file);
  if (standing == Standing::kChanged) {
    // Rewritten during the print: the new content is a new receipt, sent by a later pass.
    LogEvent(log,
             "File changed while it was being sent, not filed: \"" + receipt.file.strSent +
                 "\" is sent again as a new receipt\r\n",
             kLogRed);
    ledger.Filed(receipt, "changed");
    return true;
  }
  if (standing == Standing::kGone) {
    ledger.Filed(receipt, "gone");
    return true;
  }
  const ReceiptFile& file = receipt.file;
  DWORD error = 0;
  if (FileAway(file.FullPath(), file.wstrBase, receipt.pszBin, file.wstrName, &error)) {
    ledger.Filed(receipt, WhereOf(receipt.pszBin));
    return true;
  }
  // Kept, claimed, so it is not sent again; tried again at every cycle.
  LogEvent(log, "Could not file \"" + file.strSent + "\" into " + AnsiForLog(receipt.pszBin) + ": " + SystemReason(error),
           kLogRed);
  ledger.Unfiled(receipt);
  return false;
}

bool RetryFiling(const LogTarget& log, Receipt& receipt, CReceiptLedger& ledger) {
  if (receipt.state == ReceiptState::kInterrupted && !receipt.bOutcomeSaid) {
    // Said once, whatever became of the file: only the printer can tell whether it printed.
    if (receipt.bJournalUnreadable) {
      LogProblem(log, "Not sent: \"" + receipt.file.strSent + "\" may have been printing when the server ended (its "
                      "receipt journal could not be read): check the printer before putting the file back\r\n");
    } else {
      LogProblem(log, "Print interrupted (the server ended while sending \"" + receipt.file.strSent +
                          "\"): check the printer before putting the file back\r\n");
    }
    receipt.bOutcomeSaid = true;
    receipt.pszBin = L"error\\";
    NoteOutcome(log, ReceiptOutcome::kInterrupted);
  }
  const ReceiptFile& file = receipt.file;
  switch (StandingOf(file)) {
    case Standing::kGone:
      ledger.Filed(receipt, "gone");
      return true;
    case Standing::kChanged:
      // A new receipt under the old name.
      ledger.Filed(receipt, "changed");
      return true;
    case Standing::kUnknown:
      // A share away, a path error: kept, and never sent again meanwhile.
      return false;
    case Standing::kSame:
      break;
  }
  // The bin may have been removed since; creating it is harmless when it is there.
  CreateDirectoryW((file.wstrBase + receipt.pszBin).c_str(), nullptr);
  DWORD error = 0;
  if (!FileAway(file.FullPath(), file.wstrBase, receipt.pszBin, file.wstrName, &error)) return false;
  ledger.Filed(receipt, WhereOf(receipt.pszBin));
  return true;
}

void FileUnsendable(const LogTarget& log, const std::wstring& base, const std::wstring& name, CWorkerState& state) {
  ReceiptFile file;
  file.nPort = log.nPort;
  file.wstrBase = base;
  file.wstrName = name;
  file.strSent = AnsiForLog(base + name);
  Receipt* claimed = nullptr;
  if (ClaimIfReady(file, state, &claimed) != Readiness::kReady) return;
  DWORD error = 0;
  if (FileAway(file.FullPath(), base, L"error\\", name, &error)) {
    LogProblem(log, "File name cannot be handed to vintrawin.exe, not sent: \"" + file.strSent + "\" is in error\\\r\n");
    NoteOutcome(log, ReceiptOutcome::kNotSendable);
  } else {
    ReportOnce(log, state, "name:" + file.strSent,
               "File name cannot be handed to vintrawin.exe, not sent, and not filed into error\\: \"" + file.strSent +
                   "\": " + SystemReason(error));
  }
  state.Ledger().Release(*claimed);
}
