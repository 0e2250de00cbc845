// CIniFile: the server's settings file, one full path and four profile-function calls.
#pragma once

#include <windows.h>

#include <string>

// Path of the settings file that belongs to an executable: its extension after the last
// backslash replaced by ".ini" (double-byte aware), or ".ini" appended when it has none.
std::string IniPathForExecutable(const char* exePath);

class CIniFile {
 public:
  // Bound to the running executable's settings file.
  CIniFile();
  // Bound to a given file (tests, and any second file).
  explicit CIniFile(const char* path);
  virtual ~CIniFile() = default;

  // Characters placed in buffer, without the terminating zero; a longer value is cut to room - 1.
  DWORD GetString(const char* section, const char* key, const char* defaultText, char* buffer, DWORD room) const;
  // The stored integer, the default when the key is missing, 0 when it holds no number.
  int GetInt(const char* section, const char* key, int defaultValue) const;
  // Success flags are honest: false with GetLastError() set when the write failed.
  bool WriteString(const char* section, const char* key, const char* value) const;
  bool WriteInt(const char* section, const char* key, int value) const;

  const char* GetPath() const { return m_szPath; }

  char m_szPath[500];
};

// The server's own settings file, bound during static initialisation.
extern CIniFile g_iniApp;
