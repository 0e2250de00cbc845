// Reading and writing the options of the two settings files.
#include "settings/settings_values.h"

#include <cstdlib>
#include <vector>

#include "settings/com_ports.h"
#include "settings/settings_keys.h"

namespace {

// Turns the stored text of the two settings files into typed options and back. All text goes
// through one reader, which cuts a value at room - 1 characters; on/off options are read as "not
// 0" and written through one helper as 1 or 0. Nothing is kept between calls: the caller chooses
// the file by the CIniFile it passes, and each writer returns an ApplyResult in which its writes
// are noted with that file's path.
std::string ReadText(const CIniFile& ini, const char* section, const char* key, const char* defaultText,
                     DWORD room) {
  std::vector<char> buffer(room, '\0');
  const DWORD got = ini.GetString(section, key, defaultText, buffer.data(), room);
  // The bound keeps the copy inside the buffer whatever count comes back: with a room of 16, a
  // count of 16 or more gives 15 characters.
  return std::string(buffer.data(), got < room ? got : room - 1);
}

ApplyResult WriteFlag(const CIniFile& ini, const char* section, const char* key, bool on) {
  ApplyResult result;
  result.Note(ini.WriteInt(section, key, on ? 1 : 0), ini.GetPath());
  return result;
}

}  // namespace

std::string ReadPortPaths(const CIniFile& ini, int port) {
  return ReadText(ini, PortLabel(port).c_str(), kKeyPath, kDefaultPath, kPathRoom);
}

std::string ReadPortSerial(const CIniFile& ini, int port) {
  return ReadText(ini, PortLabel(port).c_str(), kKeySerial, kDefaultSerial, kSerialRoom);
}

bool ReadBalloon(const CIniFile& ini) { return ini.GetInt(kSectionSetup, kKeyBalloon, kDefaultBalloon) != 0; }

ApplyResult WriteBalloon(const CIniFile& ini, bool on) { return WriteFlag(ini, kSectionSetup, kKeyBalloon, on); }

int ReadQuietTime(const CIniFile& ini) {
  // Read as text rather than with GetInt, so that "12x" can be told from a number and gives the
  // default.
  const std::string text = ReadText(ini, kSectionSetup, kKeyQuietTime, "", 16);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The empty text needs its own test: strtol leaves end at the terminator there, so *end alone
  // would let it pass as 0. "-5" gives 300, while "90000" passes and is cut to 60000 below.
  if (text.empty() || !end || *end != '\0' || value < 0) return kDefaultQuietTime;
  return value > kMaxQuietTime ? kMaxQuietTime : static_cast<int>(value);
}

bool ReadUseLogFile(const CIniFile& ini) { return ini.GetInt(kSectionLog, kKeyUseLogFile, kDefaultUseLogFile) != 0; }

std::string ReadLogFile(const CIniFile& ini) {
  return ReadText(ini, kSectionLog, kKeyLogFile, kDefaultLogFile, kLogFileRoom);
}

ApplyResult WriteLogFileOption(const CIniFile& ini, const char* logFile, bool use) {
  ApplyResult result;
  // The name is written before the flag, so "use" is not switched on ahead of the file it refers
  // to; the flag is written even when this write fails.
  result.Note(ini.WriteString(kSectionLog, kKeyLogFile, logFile ? logFile : ""), ini.GetPath());
  result.Merge(WriteFlag(ini, kSectionLog, kKeyUseLogFile, use));
  return result;
}

bool ReadWindowsEncoding(const CIniFile& senderIni) {
  return senderIni.GetInt(kSectionSenderMain, kKeyOem, kDefaultOem) != 0;
}

ApplyResult WriteWindowsEncoding(const CIniFile& senderIni, bool windows) {
  return WriteFlag(senderIni, kSectionSenderMain, kKeyOem, windows);
}
