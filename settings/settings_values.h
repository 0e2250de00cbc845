// Each option of the two settings files read with its default and room, and written as an
// apply writes it. Job paths are read and written by the job table store.
#pragma once

#include <string>

#include "settings/apply_result.h"
#include "settings/ini_file.h"

// "path" of port n's section: at most 2599 characters, empty when missing.
std::string ReadPortPaths(const CIniFile& ini, int port);
// "serial" of port n's section: at most 39 characters, "0" when missing.
std::string ReadPortSerial(const CIniFile& ini, int port);

// "ballon" of "setup": on when the stored integer is not 0; off when missing, empty or no number.
bool ReadBalloon(const CIniFile& ini);
// Writes "ballon" as "1" or "0".
ApplyResult WriteBalloon(const CIniFile& ini, bool on);

// "quiet" of "setup" in milliseconds: 300 when missing, empty, no number or below 0; at most 60000.
int ReadQuietTime(const CIniFile& ini);

// "use" of "log": on when the stored integer is not 0.
bool ReadUseLogFile(const CIniFile& ini);
// "logfile" of "log": at most 259 characters, empty when missing.
std::string ReadLogFile(const CIniFile& ini);
// Writes "logfile" (the path as given, also when the option is off), then "use" as "1" or "0".
ApplyResult WriteLogFileOption(const CIniFile& ini, const char* logFile, bool use);

// "oem" of "main" in the sender's file: true ("Windows") for every stored value other than 0.
bool ReadWindowsEncoding(const CIniFile& senderIni);
// Writes "oem" as "1" for "Windows", else "0".
ApplyResult WriteWindowsEncoding(const CIniFile& senderIni, bool windows);
