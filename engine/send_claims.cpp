// CSendClaims: a locked set of claim keys.
#include "engine/send_claims.h"

#include <windows.h>

#include <iterator>

#include "engine/file_names.h"

// Keeps the set of claimed files, with one mutex held across each access. Claim tests and inserts
// under one lock, so of two workers racing for a key just one gets true. Keys compare as plain
// strings, hence ClaimKey's single spelling.
std::string ClaimKey(const std::wstring& path) {
  wchar_t full[MAX_PATH * 2];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  // On failure length is 0, and for a short buffer it is the room needed; either way the path as
  // given is used.
  std::wstring key = length > 0 && length < MAX_PATH * 2 ? std::wstring(full, length) : path;
  for (wchar_t& c : key) {
    if (c == L'/') c = L'\\';
  }
  if (!key.empty()) CharUpperBuffW(&key[0], static_cast<DWORD>(key.size()));
  return Utf8FromWide(key);
}

bool CSendClaims::Claim(const std::string& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_keys.insert(key).second;
}

void CSendClaims::Release(const std::string& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_keys.erase(key);
}

bool CSendClaims::IsClaimed(const std::string& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_keys.count(key) != 0;
}

size_t CSendClaims::Count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_keys.size();
}

void CSendClaims::KeepOnly(const std::set<std::string>& keys) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // erase invalidates its iterator, so the loop goes on from the one it returns.
  for (auto it = m_keys.begin(); it != m_keys.end();) it = keys.count(*it) ? std::next(it) : m_keys.erase(it);
}
