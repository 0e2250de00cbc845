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

// A file that nobody may take for a minute (held open by another program, or refused to this
// one) is said once: a leaked handle or a preview pane must not stall a receipt without a word.
void SayWaiting(const LogTarget& log, CWorkerState& state, const ReceiptFile& file, const std::wstring& path,
                DWORD unreadable, DWORD now) {
  if (!state.looks.HeldTooLong(path, now)) return;
  if (unreadable == ERROR_SHARING_VIOLATION) {
    LogProblem(log, "File \"" + file.strSent + "\" has been held open by another program for more than a minute; it "
                    "is sent once that program lets it go\r\n");
    return;
  }
  char reason[kMessageRoom] = "";
  FormatSystemError(unreadable, reason, sizeof(reason));
  LogProblem(log, "File \"" + file.strSent + "\" cannot be read for more than a minute now, it is sent once it can be: " +
                      reason);
}

// A sender that cannot be started: its lines, unless they were said less than 10 minutes ago; the
// file stays where it is, and the worker tries again after a pause.
void SenderNotStarted(const LogTarget& log, Receipt& receipt, DWORD sysError, bool said, CWorkerState& state) {
  if (said) {
    ConcludeSend(log, receipt, kSenderNotStarted, sysError, state.Ledger());
  } else {
    state.Ledger().Filed(receipt, "unsent");
  }
  state.senderTrouble.Failed(GetTickCount(), said);
}

// The sender runs; returns once it has ended or the stop has come. announce: the "Sending file"
// line, said already unless the sender failed to start a moment ago (then it is said once the
// sender has started, so that a till whose sender is missing gets one set of lines, not a flood).
PassResult RunClaimed(const LogTarget& log, Receipt& receipt, char* commandLine, const std::string& announce,
                      bool announced, CWorkerState& state) {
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
    SenderNotStarted(log, receipt, sysError, announced, state);
    return PassResult::kSenderMissing;
  }
  if (state.senderTrouble.Failing()) {
    if (!announced) LogEvent(log, announce, kLogBlack);
    LogEvent(log, "vintrawin.exe can be started again\r\n", kLogNavy);
    state.senderTrouble.Started();
  }
  ledger.Running(receipt, std::move(process));
  NoteSenderRunning(log);
  bool stopped = false;
  LongRun longRun;
  longRun.nAfterMs = state.nLongSenderMs;
  longRun.say = [&log, &receipt] { SayLongRun(log, receipt); };
  const DWORD code = WaitForSender(receipt.hProcess.Get(), &sysError, state.StopEvent(), &stopped, &longRun);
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
                       const WIN32_FIND_DATAW& found, ListedVolume& listed, CWorkerState& state) {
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

  const DWORD now = GetTickCount();
  const std::wstring path = file.FullPath();
  const ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  const ULONGLONG lastWrite =
      (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
  // A writer that appends in steps (a line at a time) must not get its receipt printed in pieces.
  if (!state.looks.IsQuiet(path, size, lastWrite, now)) {
    ++state.nWaiting;
    return PassResult::kCompleted;
  }
  Receipt* receipt = nullptr;
  DWORD unreadable = ERROR_SUCCESS;
  switch (ClaimIfReady(file, state, &receipt, &unreadable, listed.For(found))) {
    case Readiness::kHeld:
    case Readiness::kUnreadable:
      ++state.nWaiting;
      SayWaiting(log, state, file, path, unreadable, now);
      return PassResult::kCompleted;
    case Readiness::kGone:
    case Readiness::kClaimed:
      return PassResult::kCompleted;
    case Readiness::kReady:
      break;
  }
  if (state.looks.Taken(path)) {
    LogEvent(log, "File \"" + file.strSent + "\" can be read again and is sent now\r\n", kLogNavy);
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
  ++state.nTaken;
  const std::string announce = "Sending file: \"" + std::string(full) + "\"\r\n";
  const bool announced = state.senderTrouble.SayNow(GetTickCount());
  if (announced) LogEvent(log, announce, kLogBlack);
  return RunClaimed(log, *receipt, commandLine, announce, announced, state);
}

void SayLongRun(const LogTarget& log, const Receipt& receipt) {
  LogProblem(log, "vintrawin.exe has been running for more than 5 minutes on \"" + receipt.file.strSent +
                      "\": look at the printer and at the sender's window\r\n");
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
