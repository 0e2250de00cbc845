// CFileLooks: per path, the last size and write seen and since when; tick counts wrap.
#include "engine/file_looks.h"

namespace {

// A file not looked at for this long is one this worker no longer sees.
constexpr DWORD kForgetAfterMs = 10 * 60 * 1000;

}  // namespace

bool CFileLooks::IsQuiet(const std::wstring& path, ULONGLONG size, ULONGLONG lastWrite, DWORD now) {
  if (m_nQuietMs == 0) return true;
  auto found = m_looks.find(path);
  if (found == m_looks.end()) {
    Look look;
    look.nSize = size;
    look.nLastWrite = lastWrite;
    look.nQuietSince = now;
    look.nLastLook = now;
    m_looks.emplace(path, look);
    return false;
  }
  Look& look = found->second;
  look.nLastLook = now;
  if (look.nSize != size || look.nLastWrite != lastWrite) {
    look.nSize = size;
    look.nLastWrite = lastWrite;
    look.nQuietSince = now;
    return false;
  }
  return now - look.nQuietSince >= m_nQuietMs;
}

bool CFileLooks::HeldTooLong(const std::wstring& path, DWORD now) {
  Look& look = m_looks[path];
  look.nLastLook = now;
  if (!look.bHeld) {
    look.bHeld = true;
    look.nHeldSince = now;
  }
  if (look.bHeldSaid || now - look.nHeldSince < m_nHeldTooLongMs) return false;
  look.bHeldSaid = true;
  return true;
}

bool CFileLooks::Taken(const std::wstring& path) {
  const auto found = m_looks.find(path);
  if (found == m_looks.end()) return false;
  const bool said = found->second.bHeldSaid;
  m_looks.erase(found);
  return said;
}

void CFileLooks::Prune(DWORD now) {
  for (auto it = m_looks.begin(); it != m_looks.end();) {
    it = now - it->second.nLastLook > kForgetAfterMs ? m_looks.erase(it) : std::next(it);
  }
}
