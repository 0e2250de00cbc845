// What the server fixes about the sender program vintrawin.exe: where it is, its command line,
// and how its exit codes read. The printer's serial number it is given is read by settings/.
#pragma once

#include <windows.h>

#include <cstddef>

// The pass's own codes, valid only together with a non-zero system error code.
constexpr DWORD kSenderNotStarted = 254;
constexpr DWORD kExitCodeUnreadable = 255;

// Rooms, terminating zero included: these are what the sender and the stored files see.
constexpr size_t kCommandLineRoom = 260;
constexpr size_t kMessageRoom = 280;

// One row of the sender's result table: an exit code, the message logged in red for it, and the
// same in a few words for the window with where to look.
struct SenderResult {
  DWORD code;
  const char* text;
  const char* brief;
  const char* advice;
};
// The table's rows in code order, `rows` set to their number; every other non-zero code of a
// sender that ran reads "General error\r\n".
const SenderResult* SenderResultTable(size_t* rows);

// The message logged in red for a non-zero exit code of a sender that ran.
const char* SenderResultText(DWORD exitCode);
// The row of a non-zero exit code; "General error" for a code the table does not hold.
const SenderResult& SenderResultOf(DWORD exitCode);

// What an outcome says of the receipt. A failure can come after the printer printed (the answer
// lost on the cable, the paper out at the end), so only the codes that come before anything
// reaches the printer say "not printed"; every other failure may have printed.
enum class PrintOutcome {
  kPrinted,         // 0
  kNotPrinted,      // 10, 12, 20, 22, 30, 31, 32, 42, and the server's own 254 (not started)
  kMayHavePrinted,  // 23, 40, 41, 51, 53, 54, any other code, a crash, an exit code not read (255)
};
// sysError as the sender runner gives it: non-zero with kSenderNotStarted or kExitCodeUnreadable.
PrintOutcome OutcomeOf(DWORD exitCode, DWORD sysError);

// "\"<sender>\" \"<file>\" <serial> <port>"; false, with nothing usable in out, when it would not fit.
bool FormatSenderCommandLine(char* out, size_t room, const char* senderPath, const char* file, const char* serial,
                             int nPort);

// The folder of the running executable followed by "vintrawin.exe"; false when it would not fit.
bool SenderPathBesideExe(char* out, size_t room);
