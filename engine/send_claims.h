// CSendClaims: the files that some worker is sending, or has sent and not yet filed. A worker
// claims a file before it sends it, so no other worker (another job naming the same folder, or
// the next run after a Restart) sends it a second time.
#pragma once

#include <mutex>
#include <set>
#include <string>

// The claim key of a path: full, with "/" read as "\", upper case, as the file system compares.
std::string ClaimKey(const std::wstring& path);

class CSendClaims {
 public:
  // False when the key is claimed already.
  bool Claim(const std::string& key);
  void Release(const std::string& key);
  bool IsClaimed(const std::string& key) const;
  size_t Count() const;
  // Drops every claim but these: after workers ended forcibly, what they held and did not send
  // may be taken again.
  void KeepOnly(const std::set<std::string>& keys);

 private:
  mutable std::mutex m_mutex;
  std::set<std::string> m_keys;
};
