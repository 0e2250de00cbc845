// CNotificationKeeper: kept notifications by folder, and a closer thread for the rest.
#include "engine/notification_keeper.h"

#include <algorithm>

namespace {

// The closer only calls the close function.
constexpr SIZE_T kCloserStackBytes = 64 * 1024;

}  // namespace

std::string NotificationKey(const std::string& folder) {
  std::string key;
  // Where the last character starts in key, npos while the folder is empty. A double-byte last
  // character is two bytes long, so lastChar + 1 falls short of the size below and its trail byte
  // is not trimmed as a separator.
  size_t lastChar = std::string::npos;
  // Character by character in the ANSI code page: a trail byte is never taken for a separator.
  for (const char* p = folder.c_str(); *p;) {
    const char* next = CharNextA(p);
    // A pointer that does not move would loop forever.
    if (next == p) break;
    lastChar = key.size();
    if (next - p == 1 && (*p == '/' || *p == '\\')) key += '\\';
    else key.append(p, next);
    p = next;
  }
  // "C:\" is the drive's root, "C:" its current directory: only a separator after a name goes.
  if (lastChar != std::string::npos && lastChar > 0 && lastChar + 1 == key.size() && key[lastChar] == '\\' &&
      key[lastChar - 1] != ':' && key[lastChar - 1] != '\\') {
    // "c:/in/" has become "c:\in\" here: the last separator is at index 5 of 6 and follows a name,
    // so "c:\in" remains and is upper-cased to "C:\IN".
    key.pop_back();
  }
  if (!key.empty()) CharUpperBuffA(&key[0], static_cast<DWORD>(key.size()));
  return key;
}

CNotificationLoan::CNotificationLoan(CNotificationKeeper* keeper,
                                     std::vector<std::pair<std::string, CChangeNotification>> lent)
    : m_pKeeper(keeper), m_lent(std::move(lent)) {}

CNotificationLoan::~CNotificationLoan() { GiveAllBack(); }

CNotificationLoan::CNotificationLoan(CNotificationLoan&& other) noexcept
    : m_pKeeper(other.m_pKeeper), m_lent(std::move(other.m_lent)) {
  // A moved-from vector may still hold elements; cleared, the other loan's destructor has nothing
  // to give back.
  other.m_lent.clear();
}

CNotificationLoan& CNotificationLoan::operator=(CNotificationLoan&& other) noexcept {
  if (this == &other) return *this;
  // What this loan still holds belongs to its present keeper, so it goes back before m_pKeeper is
  // replaced.
  GiveAllBack();
  m_pKeeper = other.m_pKeeper;
  m_lent = std::move(other.m_lent);
  other.m_lent.clear();
  return *this;
}

// Compares the name exactly as Lend was given it, not by its key: lent as "C:\In", it is not found
// as "c:/in". Taking removes the entry, so a second call for the folder returns an empty handle.
CChangeNotification CNotificationLoan::Take(const std::string& folder) {
  const auto lent = std::find_if(m_lent.begin(), m_lent.end(),
                                 [&](const std::pair<std::string, CChangeNotification>& kept) { return kept.first == folder; });
  if (lent == m_lent.end()) return CChangeNotification();
  CChangeNotification change = std::move(lent->second);
  m_lent.erase(lent);
  return change;
}

void CNotificationLoan::GiveBack(const std::string& folder, CChangeNotification change) {
  if (m_pKeeper) m_pKeeper->GiveBack(folder, std::move(change));
}

void CNotificationLoan::GiveAllBack() {
  for (auto& kept : m_lent) GiveBack(kept.first, std::move(kept.second));
  m_lent.clear();
}

CNotificationKeeper::CNotificationKeeper(CloseNotificationFn close)
    : m_pfnClose(close), m_hWake(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

// m_bEnding is set first, under the lock: from then on nothing more is kept and no closer is
// started. Once the closer has ended, no other thread works on the two containers and they are
// emptied without the lock.
CNotificationKeeper::~CNotificationKeeper() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bEnding = true;
  }
  if (m_hCloser) {
    // The closer waits without a timeout, so it must be woken to see m_bEnding. The event stays
    // set if the closer is still busy, so the signal is not lost.
    SetEvent(m_hWake.Get());
    WaitForSingleObject(m_hCloser.Get(), INFINITE);
  }
  for (auto& kept : m_kept) m_pfnClose(kept.second.Detach());
  for (CChangeNotification& change : m_toClose) m_pfnClose(change.Detach());
}

void CNotificationKeeper::Hold() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_bHolding = true;
}

CNotificationLoan CNotificationKeeper::Lend(const std::vector<std::string>& folders) {
  std::vector<std::pair<std::string, CChangeNotification>> lent;
  std::lock_guard<std::mutex> lock(m_lock);
  for (const std::string& folder : folders) {
    // One key can have several kept notifications; without this test a folder named twice would
    // take two of them.
    const bool named = std::any_of(lent.begin(), lent.end(),
                                   [&](const std::pair<std::string, CChangeNotification>& kept) { return kept.first == folder; });
    if (named) continue;
    const auto kept = m_kept.find(NotificationKey(folder));
    if (kept == m_kept.end()) continue;
    lent.emplace_back(folder, std::move(kept->second));
    m_kept.erase(kept);
  }
  return CNotificationLoan(this, std::move(lent));
}

void CNotificationKeeper::GiveBack(const std::string& folder, CChangeNotification change) {
  if (!change) return;
  std::lock_guard<std::mutex> lock(m_lock);
  // The multimap keeps a second notification of the same folder beside the first instead of
  // dropping it.
  if (m_bHolding && !m_bEnding) m_kept.emplace(NotificationKey(folder), std::move(change));
  else CloseLater(std::move(change));
}

void CNotificationKeeper::CloseRest() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_bHolding = false;
  for (auto& kept : m_kept) CloseLater(std::move(kept.second), false);
  m_kept.clear();
  // One wake serves the whole batch. The queue is empty when nothing was kept, or when no thread
  // could be started and CloseLater closed each one itself.
  if (!m_toClose.empty()) SetEvent(m_hWake.Get());
}

size_t CNotificationKeeper::ToClose() const {
  std::lock_guard<std::mutex> lock(m_lock);
  // A batch the closer has swapped out is no longer in the queue, so those it has yet to close are
  // added.
  return m_toClose.size() + m_nClosing;
}

// The caller holds m_lock, which is not recursive: locking it here again would hang.
void CNotificationKeeper::CloseLater(CChangeNotification change, bool wake) {
  if (!m_hCloser && !m_bEnding && m_hWake) {
    // With this flag the size is the address space reserved for the stack, not memory committed at
    // the start.
    m_hCloser.Attach(CreateThread(nullptr, kCloserStackBytes, &CloserProc, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  }
  if (!m_hCloser) {
    // No thread to be had: closed here, late rather than never.
    m_pfnClose(change.Detach());
    return;
  }
  m_toClose.push_back(std::move(change));
  if (wake) SetEvent(m_hWake.Get());
}

DWORD WINAPI CNotificationKeeper::CloserProc(LPVOID keeper) {
  static_cast<CNotificationKeeper*>(keeper)->CloseQueued();
  return 0;
}

void CNotificationKeeper::CloseQueued() {
  for (;;) {
    WaitForSingleObject(m_hWake.Get(), INFINITE);
    // Several SetEvent calls can merge into one wake, so the queue is read again after each batch
    // until it is empty.
    for (;;) {
      std::vector<CChangeNotification> batch;
      {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_toClose.empty()) {
          // Tested only with the queue empty and under the lock, so what was queued before the end
          // is closed before the thread leaves.
          if (m_bEnding) return;
          break;
        }
        // Swapped out under the lock and closed outside it: a slow close does not hold up a worker
        // in GiveBack or a Start in Lend.
        batch.swap(m_toClose);
        m_nClosing = batch.size();
      }
      for (CChangeNotification& change : batch) {
        m_pfnClose(change.Detach());
        std::lock_guard<std::mutex> lock(m_lock);
        --m_nClosing;
      }
    }
  }
}
