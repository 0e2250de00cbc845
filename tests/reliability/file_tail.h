// CFileTail: one thread follows a growing text file (the server's log) for many waiters. The
// reliability run has dozens of writers at a time, each waiting for its own line; reading the
// whole log for each of them every few milliseconds cost the run more CPU than the server did.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace reliability {

class CFileTail {
 public:
  // Follows path from its start (it may not exist yet), reading what was added every pollMs.
  explicit CFileTail(std::string path, DWORD pollMs = 20);
  ~CFileTail();
  CFileTail(const CFileTail&) = delete;
  CFileTail& operator=(const CFileTail&) = delete;

  // Waits until text has appeared in the file, at most timeoutMs; false when it has not. A file
  // moved aside and begun anew is followed on into the new one.
  bool WaitFor(const std::string& text, DWORD timeoutMs);

 private:
  void Follow();
  // Appends what the file holds beyond what was read; false when nothing was added.
  bool ReadAdded();

  const std::string m_path;
  const DWORD m_pollMs;
  LONGLONG m_nRead = 0;  // bytes of the current file read so far (the follower's own)
  std::mutex m_lock;     // guards the two below
  std::string m_text;    // everything read, in order
  bool m_bEnding = false;
  std::condition_variable m_changed;
  std::thread m_follower;
};

}  // namespace reliability
