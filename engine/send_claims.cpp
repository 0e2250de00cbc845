// CSendClaims: a locked set of claim keys.
#include "engine/send_claims.h"

#include <windows.h>

std::string ClaimKey(const char* path) {
  char full[MAX_PATH * 2];
  const DWORD length = GetFullPathNameA(path, sizeof(full), full, nullptr);
  std::string key = length > 0 && length < sizeof(full) ? std::string(full, length) : std::string(path);
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  if (!key.empty()) CharUpperBuffA(&key[0], static_cast<DWORD>(key.size()));
  return key;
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
