// Outcome lines, balloons and the filing of receipts; retries of what could not be filed.
#include "engine/receipt_filing.h"

#include "engine/checked_filing.h"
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

// Says that a file changed between the look before its send and the look after it: it is in
// error\ and is never sent again by itself.
void SayChanged(const LogTarget& log, const Receipt& receipt) {
  LogProblem(log, "File changed while it was being printed, nobody knows which content the printer got: \"" +
                      receipt.file.strSent + "\" is in error\\; check the printer before putting it back\r\n");
}

// Moves the receipt as FileIfUnchanged says and closes its record; false when it stays.
bool Settle(const LogTarget& log, Receipt& receipt, CReceiptLedger& ledger, ChangeMeans change, DWORD* pdwError) {
  const ReceiptFile& file = receipt.file;
  bool looked = false;
  switch (FileIfUnchanged(file.wstrBase, file.wstrName, receipt.pszBin, file.identity, change, &looked, pdwError)) {
    case FiledAs::kInBin:
      ledger.Filed(receipt, WhereOf(receipt.pszBin));
      return true;
    case FiledAs::kChanged:
      if (change == ChangeMeans::kMayHavePrinted) SayChanged(log, receipt);
      ledger.Filed(receipt, "changed");
      return true;
    case FiledAs::kGone:
      ledger.Filed(receipt, "gone");
      return true;
    case FiledAs::kNotFiled:
      break;
  }
  receipt.bSameAfterPrint = receipt.bSameAfterPrint || looked;
  return false;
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
  if (OutcomeOf(code, receipt.dwSysError) == PrintOutcome::kMayHavePrinted) {
    LogProblem(log, "The receipt may have been printed: check the printer before putting the file back.\r\n");
  }
  NoteOutcome(log, OutcomeOfExit(code, receipt.dwSysError), code);
}

Concluded ConcludeSend(const LogTarget& log, Receipt& receipt, DWORD code, DWORD sysError, CReceiptLedger& ledger) {
  if (sysError != 0 && code == kSenderNotStarted) {
    LogProblem(log, "Error executing vintrawin.exe!\r\n");
    LogEvent(log, "Error message: " + SystemReason(sysError), kLogMaroon);
    NoteSenderNotStarted(log);
    // Nothing reached the printer: the file stays and is sent once the sender starts.
    ledger.Filed(receipt, "unsent");
    return Concluded::kSenderMissing;
  }
  ledger.Ended(receipt, code, sysError);
  SayOutcome(log, receipt);
  return FileReceipt(log, receipt, ledger) ? Concluded::kFiled : Concluded::kKept;
}

bool FileReceipt(const LogTarget& log, Receipt& receipt, CReceiptLedger& ledger) {
  DWORD error = 0;
  if (Settle(log, receipt, ledger, ChangeMeans::kMayHavePrinted, &error)) return true;
  // Kept, claimed, so it is not sent again; tried again at every cycle.
  LogEvent(log, "Could not file \"" + receipt.file.strSent + "\" into " + AnsiForLog(receipt.pszBin) + ": " +
                    SystemReason(error), kLogRed);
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
  // A share away, a path error: kept, and never sent again meanwhile.
  DWORD error = 0;
  return Settle(log, receipt, ledger, receipt.bSameAfterPrint ? ChangeMeans::kNewReceipt : ChangeMeans::kMayHavePrinted,
                &error);
}

void FileUnsendable(const LogTarget& log, const std::wstring& base, const std::wstring& name, CWorkerState& state) {
  ReceiptFile file;
  file.nPort = log.nPort;
  file.wstrBase = base;
  file.wstrName = name;
  file.strSent = AnsiForLog(base + name);
  Receipt* claimed = nullptr;
  DWORD unreadable = ERROR_SUCCESS;
  if (ClaimIfReady(file, state, &claimed, &unreadable) != Readiness::kReady) return;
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
