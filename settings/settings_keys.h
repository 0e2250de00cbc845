// Sections, keys, defaults and rooms of the server's settings file and of "vintrawin.ini".
#pragma once

#include <windows.h>

// Port sections "COM<n>" (PortLabel): the job's paths text, ";"-separated folders or patterns.
inline constexpr char kKeyPath[] = "path";
inline constexpr char kDefaultPath[] = "";  // empty: the port has no job
inline constexpr DWORD kPathRoom = 2600;    // so at most 2599 characters are read back

// Port sections: the fiscal printer's serial number, handed to the sender unchanged.
inline constexpr char kKeySerial[] = "serial";
inline constexpr char kDefaultSerial[] = "0";
inline constexpr DWORD kSerialRoom = 40;  // so at most 39 characters

// Section "setup": not 0 shows a tray balloon when sending fails. Stored files spell it so.
inline constexpr char kSectionSetup[] = "setup";
inline constexpr char kKeyBalloon[] = "ballon";
inline constexpr int kDefaultBalloon = 0;

// Section "setup": milliseconds a receipt file must keep its size and last write before it is
// taken, so that a till writing it in steps gets it printed whole; 0 takes a file at once.
inline constexpr char kKeyQuietTime[] = "quiet";
inline constexpr int kDefaultQuietTime = 300;
inline constexpr int kMaxQuietTime = 60000;

// Section "log": the log file option.
inline constexpr char kSectionLog[] = "log";
inline constexpr char kKeyUseLogFile[] = "use";
inline constexpr int kDefaultUseLogFile = 0;
inline constexpr char kKeyLogFile[] = "logfile";
inline constexpr char kDefaultLogFile[] = "";
inline constexpr DWORD kLogFileRoom = 260;  // so at most 259 characters

// The sender's "vintrawin.ini", section "main": 0 for "DOS" input files, 1 for "Windows".
inline constexpr char kSectionSenderMain[] = "main";
inline constexpr char kKeyOem[] = "oem";
inline constexpr int kDefaultOem = 0;
