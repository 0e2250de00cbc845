// The Status column's words, built from the status board's view of one port.
#include "ui/status_text.h"

#include <cstdio>

namespace {

// Gives the empty string for kScanning alone, which tells PortStatusCell to open the cell with the
// counts.
std::string ConditionText(const PortStatus& status) {
  switch (status.condition) {
    case PortCondition::kStopped:
      return "stopped";
    case PortCondition::kNotScanned:
      return "not scanned until the next Start";
    case PortCondition::kSenderRetrying:
      return "sender cannot be started, retrying";
    case PortCondition::kNotPresent:
      return "not present";
    case PortCondition::kFolderUnreachable:
      return "folder unreachable";
    case PortCondition::kSenderRunning:
      return "sender running " + std::to_string(status.nSenderMinutes) + " min";
    case PortCondition::kScanning:
      break;
  }
  return std::string();
}

// Call only when bHasLast is set; PortStatusCell checks it first. With nLastDaysAgo 0, hour 14 and
// minute 5 the text starts "14:05", on any other day count "yesterday 14:05". The outcome's words
// follow, and the advice after a dash only where WordsOf gives one.
std::string LastText(const PortStatus& status) {
  char time[16];
  std::snprintf(time, sizeof(time), "%02u:%02u", static_cast<unsigned>(status.wLastHour),
                static_cast<unsigned>(status.wLastMinute));
  const OutcomeWords words = WordsOf(status.lastOutcome, status.dwLastCode);
  std::string text = status.nLastDaysAgo == 0 ? time : std::string("yesterday ") + time;
  text += std::string(" ") + words.what;
  if (words.advice) text += std::string(" ") + Dash() + " " + words.advice;
  return text;
}

// The condition decides first; only a port that is scanning or whose sender runs is judged by its
// last receipt.
bool IsTrouble(const PortStatus& status) {
  switch (status.condition) {
    case PortCondition::kStopped:
    case PortCondition::kNotScanned:
      return false;
    case PortCondition::kSenderRetrying:
    case PortCondition::kNotPresent:
    case PortCondition::kFolderUnreachable:
      return true;
    case PortCondition::kSenderRunning:
    case PortCondition::kScanning:
      break;
  }
  // Until the next receipt prints, a failure is the port's news.
  return status.bHasLast && status.lastOutcome != ReceiptOutcome::kPrinted;
}

}  // namespace

const char* Dash() {
  // Converted once, on the first call; the static string keeps the returned pointer valid for
  // later callers.
  static const std::string dash = [] {
    char text[8] = {};
    BOOL usedDefault = FALSE;
    // Best-fit mapping is off, so a code page without the dash reports the default character
    // instead of a lookalike, and "-" is used. A failed conversion returns 0 and ends there too.
    // The source length of 1 means no terminator is written, hence the explicit length below.
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\x2014", 1, text, sizeof(text) - 1,
                                           nullptr, &usedDefault);
    return length > 0 && !usedDefault ? std::string(text, static_cast<size_t>(length)) : std::string("-");
  }();
  return dash.c_str();
}

std::string CountsText(unsigned printed, unsigned failed) {
  return std::to_string(printed) + " printed, " + std::to_string(failed) + " failed";
}

StatusCell PortStatusCell(const PortStatus& status) {
  StatusCell cell;
  cell.text = ConditionText(status);
  if (!cell.text.empty()) cell.text += "; ";
  cell.text += CountsText(status.nPrinted, status.nFailed);
  if (status.bHasLast) cell.text += "; " + LastText(status);
  // Tested before trouble, so a stopped port stays grey even if its last receipt failed.
  if (status.condition == PortCondition::kStopped || status.condition == PortCondition::kNotScanned) {
    cell.look = StatusLook::kIdle;
  } else if (IsTrouble(status)) {
    cell.look = StatusLook::kTrouble;
  }
  return cell;
}
