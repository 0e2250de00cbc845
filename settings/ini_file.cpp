// CIniFile: each operation is exactly one profile-function call; nothing is cached.
#include "settings/ini_file.h"

#include <cstdio>

// The path strings are temporaries; the other constructor copies the text into m_szPath before
// they go.
CIniFile::CIniFile() : CIniFile(IniPathForExecutable(RunningExecutablePath().c_str()).c_str()) {}

CIniFile::CIniFile(const char* path) { std::snprintf(m_szPath, sizeof(m_szPath), "%s", path ? path : ""); }

DWORD CIniFile::GetString(const char* section, const char* key, const char* defaultText, char* buffer,
                          DWORD room) const {
  return GetPrivateProfileStringA(section, key, defaultText, buffer, room, m_szPath);
}

int CIniFile::GetInt(const char* section, const char* key, int defaultValue) const {
  // The system returns an unsigned number; the cast turns 4294967291 back into a stored -5.
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, m_szPath));
}

bool CIniFile::WriteString(const char* section, const char* key, const char* value) const {
  // Nothing runs after the write, so the caller can still read its GetLastError().
  return WritePrivateProfileStringA(section, key, value, m_szPath) != FALSE;
}

bool CIniFile::WriteInt(const char* section, const char* key, int value) const {
  char text[500];
  std::snprintf(text, sizeof(text), "%d", value);
  return WriteString(section, key, text);
}

// Constructors of globals in other source files may run before this one and must not use it.
CIniFile g_iniApp;
