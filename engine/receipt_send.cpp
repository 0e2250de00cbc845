// SendReceipt: one found file from its name to its filing.
#include "engine/receipt_send.h"

#include <cstdio>

#include "engine/engine_globals.h"
#include "engine/file_names.h"
#include "engine/filing.h"
#include "engine/port_status.h"
#include "engine/receipt_claim.h"
#include "engine/receipt_filing.h"
#include "engine/receipt_ledger.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"
#include "classlib/system_error.h"
#include "settings/ini_file.h"
#include "settings/settings_values.h"

namespace {

void ReportTooLong(const LogTarget& log, CWorkerState& state, const std::string& path) {
  ReportOnce(log, state, path, "Path too long, file not sent: \"" + path + "\"\r\n");
}

// The name the sender can be given: the long name, or its short alias when only that converts
// exactly to the code page; false when neither does.
bool NameForSender(const WIN32_FIND_DATAW& found, std::string* name) {
  return ExactAnsi(found.cFileName, name) || (found.cAlternateFileName[0] && ExactAnsi(found.cAlternateFileName, name));
}

// The sender runs; returns once it has ended or the stop has come.
PassResult RunClaimed(const LogTarget& log, Receipt& receipt, char* commandLine, CWorkerState& state) {
  CReceiptLedger& ledger = state.Ledger();
  // On the disk before the sender starts: if the server dies during the print, the next start
  // knows that this receipt may have printed and does not send it again.
  if (!ledger.Sent(receipt)) {
    // Taken back from a worker left behind: whoever sends it now is another.
    ledger.Release(receipt);
    return PassResult::kStopped;
  }
  SayJournalNews(log, ledger);
  CHandle process;
  DWORD sysError = 0;
  if (!StartSender(commandLine, &process, &sysError)) {
    ConcludeSend(log, receipt, kSenderNotStarted, sysError, ledger);
    return PassResult::kSenderMissing;
  }
  ledger.Running(receipt, std::move(process));
  NoteSenderRunning(log);
  bool stopped = false;
  const DWORD code = WaitForSender(receipt.hProcess.Get(), &sysError, state.StopEvent(), &stopped);
  if (stopped) {
    // It prints on; whoever runs for this port next waits for it.
    ledger.PutBack(receipt);
    return PassResult::kStopped;
  }
  if (ConcludeSend(log, receipt, code, sysError, ledger) == Concluded::kKept) ledger.PutBack(receipt);
  SayJournalNews(log, ledger);
  return PassResult::kCompleted;
}

}  // namespace

PassResult SendReceipt(const LogTarget& log, const char* base, const std::wstring& wideBase,
                       const WIN32_FIND_DATAW& found, CWorkerState& state) {
  std::string name;
  if (!NameForSender(found, &name)) {
    FileUnsendable(log, wideBase, found.cFileName, state);
    return PassResult::kCompleted;
  }
  ReceiptFile file;
  file.nPort = log.nPort;
  file.wstrBase = wideBase;
  file.wstrName = found.cFileName;
  char full[MAX_PATH];
  std::wstring target;
  const int written = std::snprintf(full, sizeof(full), "%s%s", base, name.c_str());
  if (written < 0 || written >= MAX_PATH || !FormatFilingTarget(&target, wideBase, L"error\\", file.wstrName, 1)) {
    ReportTooLong(log, state, std::string(base) + name);
    return PassResult::kCompleted;
  }
  file.strSent = full;

  Receipt* receipt = nullptr;
  switch (ClaimIfReady(file, state, &receipt)) {
    case Readiness::kBusy:
      ++state.nHeldOpen;
      return PassResult::kCompleted;
    case Readiness::kClaimed:
      return PassResult::kCompleted;
    case Readiness::kReady:
      break;
  }
  if (state.Ledger().MayHaveBeenSent(file.identity)) {
    state.Ledger().HoldAsInterrupted(*receipt);
    state.Ledger().PutBack(*receipt);
    return PassResult::kCompleted;
  }
  // Read anew for each file, so a serial number changed while scanning runs is used at once.
  const std::string serial = ReadPortSerial(g_iniApp, log.nPort);
  char commandLine[kCommandLineRoom];
  if (!FormatSenderCommandLine(commandLine, sizeof(commandLine), g_szSenderPath, full, serial.c_str(), log.nPort)) {
    state.Ledger().Release(*receipt);
    ReportTooLong(log, state, full);
    return PassResult::kCompleted;
  }
  if (state.StopRequested()) {
    state.Ledger().Release(*receipt);
    return PassResult::kStopped;
  }
  char message[kMessageRoom];
  std::snprintf(message, sizeof(message), "Sending file: \"%s\"\r\n", full);
  LogEvent(log, message, kLogBlack);
  return RunClaimed(log, *receipt, commandLine, state);
}

void SayJournalNews(const LogTarget& log, CReceiptLedger& ledger) {
  const JournalNews news = ledger.TakeJournalNews();
  if (news.dwFailed != ERROR_SUCCESS) {
    char reason[kMessageRoom] = "";
    FormatSystemError(news.dwFailed, reason, sizeof(reason));
    LogProblem(log, "Cannot write the receipt journal \"" + ledger.JournalPath() + "\", sending goes on without it: " +
                        reason);
  }
  if (news.bWritesAgain) {
    LogEvent(log, "The receipt journal \"" + ledger.JournalPath() + "\" can be written again\r\n", kLogNavy);
  }
}
