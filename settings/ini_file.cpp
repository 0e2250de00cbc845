// CIniFile: each operation is exactly one profile-function call; nothing is cached.
#include "settings/ini_file.h"

#include <mbstring.h>

#include <cstdio>
#include <cstring>

std::string IniPathForExecutable(const char* exePath) {
  std::string path(exePath);
  const unsigned char* begin = reinterpret_cast<const unsigned char*>(path.c_str());
  // _mbsrchr skips trail bytes, so a backslash inside a double-byte character does not count.
  const unsigned char* dot = _mbsrchr(begin, '.');
  const unsigned char* slash = _mbsrchr(begin, '\\');
  if (dot && (!slash || dot > slash)) path.resize(static_cast<size_t>(dot - begin));
  return path + ".ini";
}

CIniFile::CIniFile() {
  char exe[sizeof(m_szPath)] = {};
  GetModuleFileNameA(nullptr, exe, sizeof(exe) - 1);
  std::snprintf(m_szPath, sizeof(m_szPath), "%s", IniPathForExecutable(exe).c_str());
}

CIniFile::CIniFile(const char* path) { std::snprintf(m_szPath, sizeof(m_szPath), "%s", path); }

DWORD CIniFile::GetString(const char* section, const char* key, const char* defaultText, char* buffer,
                          DWORD room) const {
  return GetPrivateProfileStringA(section, key, defaultText, buffer, room, m_szPath);
}

int CIniFile::GetInt(const char* section, const char* key, int defaultValue) const {
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, m_szPath));
}

bool CIniFile::WriteString(const char* section, const char* key, const char* value) const {
  return WritePrivateProfileStringA(section, key, value, m_szPath) != FALSE;
}

bool CIniFile::WriteInt(const char* section, const char* key, int value) const {
  char text[500];
  std::snprintf(text, sizeof(text), "%d", value);
  return WriteString(section, key, text);
}

CIniFile g_iniApp;
