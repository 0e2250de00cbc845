// CFileTail: reads only what was added since the last look, and wakes the waiters.
#include "reliability/file_tail.h"

#include <chrono>
#include <utility>
#include <vector>

namespace reliability {

CFileTail::CFileTail(std::string path, DWORD pollMs)
    : m_path(std::move(path)), m_pollMs(pollMs), m_follower([this] { Follow(); }) {}

CFileTail::~CFileTail() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bEnding = true;
  }
  m_changed.notify_all();
  m_follower.join();
}

bool CFileTail::WaitFor(const std::string& text, DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  // Only what came since the last look is searched again (with the text's length before it, for
  // a line that arrived in two pieces).
  size_t searched = 0;
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    const size_t from = searched > text.size() ? searched - text.size() : 0;
    searched = m_text.size();
    return m_text.find(text, from) != std::string::npos || m_bEnding;
  }) && !m_bEnding;
}

void CFileTail::Follow() {
  for (;;) {
    const bool added = ReadAdded();
    std::unique_lock<std::mutex> lock(m_lock);
    if (added) m_changed.notify_all();
    if (m_changed.wait_for(lock, std::chrono::milliseconds(m_pollMs), [this] { return m_bEnding; })) return;
  }
}

bool CFileTail::ReadAdded() {
  const HANDLE file = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  std::vector<char> added;
  if (GetFileSizeEx(file, &size)) {
    // Smaller than what was read: the file was moved aside and begun anew.
    if (size.QuadPart < m_nRead) m_nRead = 0;
    LARGE_INTEGER at = {};
    at.QuadPart = m_nRead;
    if (size.QuadPart > m_nRead && SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
      added.resize(static_cast<size_t>(size.QuadPart - m_nRead));
      DWORD read = 0;
      if (!ReadFile(file, added.data(), static_cast<DWORD>(added.size()), &read, nullptr)) read = 0;
      added.resize(read);
      m_nRead += read;
    }
  }
  CloseHandle(file);
  if (added.empty()) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  m_text.append(added.begin(), added.end());
  return true;
}

}  // namespace reliability
