// CIniFile: a profile (INI) file named by one full path, and four profile-function calls on it.
#pragma once

#include <windows.h>

#include "settings/settings_paths.h"

class CIniFile {
 public:
  // Bound to the running executable's settings file (see IniPathForExecutable).
  CIniFile();
  // Bound to a given file; a path of 500 characters or more is cut to 499.
  explicit CIniFile(const char* path);
  virtual ~CIniFile() = default;

  // Characters placed in buffer, without the terminating zero; a longer value is cut to room - 1.
  // A missing file, section or key gives defaultText.
  DWORD GetString(const char* section, const char* key, const char* defaultText, char* buffer, DWORD room) const;
  // The stored integer; defaultValue when the key is missing; 0 when it holds no number. An empty
  // value gives defaultValue on some systems and 0 on others: keys that may be empty default to 0.
  int GetInt(const char* section, const char* key, int defaultValue) const;
  // Success flags are honest: false, with GetLastError() telling why, when the write failed.
  bool WriteString(const char* section, const char* key, const char* value) const;
  // The value is written as decimal text, with a minus sign when negative.
  bool WriteInt(const char* section, const char* key, int value) const;

  const char* GetPath() const { return m_szPath; }

 private:
  char m_szPath[500];
};

// The server's own settings file, bound during static initialisation.
extern CIniFile g_iniApp;
