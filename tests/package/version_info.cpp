// Version resource and data-file resources, through the system's own readers.
#include "package/version_info.h"

#include <cstdio>

namespace package_files {

// Reads a file's version block and its string and raw resources into plain values, where a failed
// step gives the not-found state or an empty string. The constructor loads the block into m_data,
// and VerQueryValueA hands back pointers into that buffer, so m_fixed holds only while m_data
// stays unchanged. It is set last, after every check, so Found() also vouches for the m_block
// prefix that Value() puts before a name.
CVersionInfo::CVersionInfo(const std::string& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return;
  m_data.resize(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, m_data.data())) return;
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(m_data.data(), "\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO)) return;
  void* translation = nullptr;
  if (!VerQueryValueA(m_data.data(), "\\VarFileInfo\\Translation", &translation, &length) || length < 4) return;
  const WORD* pair = static_cast<const WORD*>(translation);
  char block[64];
  // The first pair is language, then code page: 0x0409 and 0x04E4 give
  // "\StringFileInfo\040904E4\".
  snprintf(block, sizeof block, "\\StringFileInfo\\%04X%04X\\", pair[0], pair[1]);
  m_block = block;
  m_fixed = static_cast<const VS_FIXEDFILEINFO*>(fixed);
}

std::string CVersionInfo::Value(const char* name) const {
  if (!Found()) return std::string();
  void* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(m_data.data(), (m_block + name).c_str(), &text, &length) || !text) return std::string();
  return std::string(static_cast<const char*>(text));
}

std::string CResourceFile::String(UINT id) const {
  char text[512] = {};
  if (!m_module || LoadStringA(m_module, id, text, sizeof text) <= 0) return std::string();
  return text;
}

std::string CResourceFile::Bytes(UINT id, LPCSTR type) const {
  if (!m_module) return std::string();
  HRSRC found = FindResourceA(m_module, MAKEINTRESOURCEA(id), type);
  HGLOBAL loaded = found ? LoadResource(m_module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::string();
  // The size is passed because resource bytes may hold zeros, which would end a C string early.
  return std::string(static_cast<const char*>(bytes), SizeofResource(m_module, found));
}

}  // namespace package_files
