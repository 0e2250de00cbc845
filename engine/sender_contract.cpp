// The sender's command line, location and result table.
#include "engine/sender_contract.h"

#include <cstdio>

#include "engine/scan_path.h"

namespace {

// Builds the sender's path and command line, and reads its exit codes in two separate ways. The
// table gives the wording for a code, while OutcomeOf says whether the receipt can have been
// printed. The two share no data, so a new code has to be considered in both.
const SenderResult kResults[] = {
    {10, "Invalid argument count!\r\n", "invalid argument count", "check vintrawin.exe"},
    {12, "Invalid serial number!\r\n", "invalid serial number", "check the settings"},
    {20, "COM port not found!\r\n", "port not found", "check the port"},
    {22, "COM cannot be opened!\r\n", "port cannot be opened", "check the port"},
    {23, "Communication timeout!\r\n", "timeout", "check the printer"},
    {30, "File not found!\r\n", "file not found", "check the folder"},
    {31, "Invalid input file format!\r\n", "invalid file format", "check the file"},
    {32, "Error in input file!\r\n", "error in the file", "check the file"},
    {40, "CRC error!\r\n", "CRC error", "check the printer"},
    {41, "Invalid data received!\r\n", "invalid data received", "check the printer"},
    {42, "NACK received (negative answer from the ECR)!\r\n", "NACK", "check the printer"},
    {51, "Runtime error/exception!\r\n", "sender error", "check vintrawin.exe"},
    {53, "Error sending data!\r\n", "error sending data", "check the printer"},
    {54, "Error saving check info!\r\n", "error saving check info", "check the printer"},
};

// Stands in for codes without a row; its own code 0 is never matched against.
const SenderResult kGeneralError = {0, "General error\r\n", "general error", "check the printer"};

// True when snprintf's result says the whole text fitted.
bool Fitted(int written, size_t room) { return written >= 0 && static_cast<size_t>(written) < room; }

}  // namespace

const SenderResult* SenderResultTable(size_t* rows) {
  *rows = sizeof(kResults) / sizeof(kResults[0]);
  return kResults;
}

const char* SenderResultText(DWORD exitCode) { return SenderResultOf(exitCode).text; }

// Call it for failures only: 0 has no row and would read "General error", which is why
// ConcludeSend handles 0 first.
const SenderResult& SenderResultOf(DWORD exitCode) {
  for (const SenderResult& row : kResults) {
    if (row.code == exitCode) return row;
  }
  return kGeneralError;
}

PrintOutcome OutcomeOf(DWORD exitCode, DWORD sysError) {
  // The system error is looked at first, as 254 and 255 have their special meaning only beside
  // one. With sysError 0, a sender's own 254 falls to the default and may have printed.
  if (sysError != 0) return exitCode == kSenderNotStarted ? PrintOutcome::kNotPrinted : PrintOutcome::kMayHavePrinted;
  switch (exitCode) {
    case 0:
      return PrintOutcome::kPrinted;
    case 10:  // invalid argument count
    case 12:  // invalid serial number
    case 20:  // port not found
    case 22:  // port cannot be opened
    case 30:  // input file not found
    case 31:  // invalid input file format
    case 32:  // error in input file
    case 42:  // the printer refused it (NACK)
      return PrintOutcome::kNotPrinted;
    // Unlisted codes land here, so a code not yet known is never reported as not printed.
    default:
      return PrintOutcome::kMayHavePrinted;
  }
}

bool FormatSenderCommandLine(char* out, size_t room, const char* senderPath, const char* file, const char* serial,
                             int nPort) {
  // The quotes keep paths with spaces whole; the serial and port go bare, so a serial with a space
  // would become two arguments. With a room of 260, at most 259 characters fit.
  return Fitted(std::snprintf(out, room, "\"%s\" \"%s\" %s %d", senderPath, file, serial, nPort), room);
}

bool SenderPathBesideExe(char* out, size_t room) {
  char exe[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, exe, sizeof(exe));
  // A path that was cut returns the full buffer size, so that counts as failure too.
  if (length == 0 || length >= sizeof(exe)) return false;
  const char* separator = FindLastSeparator(exe);
  // For C:\srv\a.exe the separator is at 6, so 7 characters, C:\srv\, are copied.
  const size_t folder = separator ? static_cast<size_t>(separator - exe + 1) : 0;
  return Fitted(std::snprintf(out, room, "%.*s%s", static_cast<int>(folder), exe, "vintrawin.exe"), room);
}
