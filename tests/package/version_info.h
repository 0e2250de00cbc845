// A program's version resource read as Explorer's Properties reads it, and its resources loaded
// as data (a 32-bit program's too, from this 64-bit test).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace package_files {

class CVersionInfo {
 public:
  // Reads the resource with GetFileVersionInfoA; Found() tells whether there was one.
  explicit CVersionInfo(const std::string& path);

  bool Found() const { return m_fixed != nullptr; }
  // The fixed part (numbers, file type); only when Found().
  const VS_FIXEDFILEINFO& Fixed() const { return *m_fixed; }
  // A value of the first language block of "StringFileInfo"; empty when it has none.
  std::string Value(const char* name) const;

 private:
  std::vector<char> m_data;
  const VS_FIXEDFILEINFO* m_fixed = nullptr;
  std::string m_block;  // "\StringFileInfo\<language><code page>\"
};

// A program's file mapped as data: its resources can be read, its code never runs.
class CResourceFile {
 public:
  explicit CResourceFile(const std::string& path)
      : m_module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~CResourceFile() {
    if (m_module) FreeLibrary(m_module);
  }
  CResourceFile(const CResourceFile&) = delete;
  CResourceFile& operator=(const CResourceFile&) = delete;

  bool Loaded() const { return m_module != nullptr; }
  // String resource id; empty when missing.
  std::string String(UINT id) const;
  // The bytes of a resource; empty when missing.
  std::string Bytes(UINT id, LPCSTR type) const;

 private:
  HMODULE m_module;
};

}  // namespace package_files
