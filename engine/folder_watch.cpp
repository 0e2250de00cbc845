// CFolderWatch: change notifications first, listings on a timer behind them.
#include "engine/folder_watch.h"

#include <algorithm>
#include <utility>

#include "engine/scan_path.h"

namespace {

// Milliseconds from now until tick, 0 when it has passed; tick counts wrap.
DWORD Until(DWORD tick, DWORD now) {
  const LONG left = static_cast<LONG>(tick - now);
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

bool IsSignalled(HANDLE handle) { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }

}  // namespace

HANDLE ArmFolderNotification(const char* folder) {
  return FindFirstChangeNotificationA(
      folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
}

std::vector<std::string> WatchedFoldersOf(const std::vector<std::string>& scanPaths) {
  std::vector<std::string> folders;
  for (const std::string& scanPath : scanPaths) {
    std::string folder;
    if (!ScanPathFolder(scanPath, &folder)) folders.emplace_back();
    else folders.push_back(folder.empty() ? "." : folder);
  }
  return folders;
}

CFolderWatch::CFolderWatch(const std::vector<std::string>& folders, const FolderWatchSettings& settings,
                           DWORD firstListingMs, CNotificationLoan loan)
    : m_settings(settings), m_loan(std::move(loan)), m_nFirstListing(GetTickCount() + firstListingMs) {
  for (const std::string& path : folders) {
    const auto same = std::find_if(m_folders.begin(), m_folders.end(),
                                   [&](const Folder& folder) { return folder.strPath == path; });
    m_folderOf.push_back(static_cast<size_t>(same - m_folders.begin()));
    if (same != m_folders.end()) continue;
    m_folders.emplace_back();
    Folder& folder = m_folders.back();
    folder.strPath = path;
    CChangeNotification kept = m_loan.Take(path);
    if (kept && m_watched < kMaxWatchedFolders) {
      folder.hChange = std::move(kept);
      folder.bTakenOver = true;
      ++m_watched;
      continue;
    }
    m_loan.GiveBack(path, std::move(kept));
    // One more try when the first listing finds the folder there.
    folder.bArmWhenReached = !Arm(folder);
  }
}

CFolderWatch::~CFolderWatch() {
  for (Folder& folder : m_folders) m_loan.GiveBack(folder.strPath, std::move(folder.hChange));
}

bool CFolderWatch::IsWatched(size_t index) const {
  return index < m_folderOf.size() && m_folders[m_folderOf[index]].hChange.IsValid();
}

void CFolderWatch::ListSoon(size_t index) {
  if (index >= m_folderOf.size()) return;
  Folder& folder = m_folders[m_folderOf[index]];
  const DWORD now = GetTickCount();
  if (Until(folder.nNextListing, now) > m_settings.nHeldFileListingMs) {
    folder.nNextListing = now + m_settings.nHeldFileListingMs;
    folder.eNext = Timed::kHeldFile;
  }
}

void CFolderWatch::Listed(size_t index, bool bReached, bool bFoundFiles) {
  if (index >= m_folderOf.size()) return;
  Folder& folder = m_folders[m_folderOf[index]];
  if (!bReached) {
    Disarm(folder);
    folder.bArmWhenReached = true;
    return;
  }
  if (folder.bArmWhenReached) {
    // Reached: one more try if it appeared after the try before the listing, then no more. Set
    // up after the listing, the next listing stays at the poll cadence, so a file that came in
    // between is found by it.
    folder.bArmWhenReached = false;
    Arm(folder);
  }
  if (bFoundFiles && folder.eDue == Due::kSafety && folder.hChange) {
    // Not a fault, and nothing to say: the folder is polled instead.
    Disarm(folder);
    MarkListed(folder, GetTickCount());
  }
}

bool CFolderWatch::Arm(Folder& folder) {
  if (folder.hChange) return true;
  if (m_watched >= kMaxWatchedFolders || folder.strPath.empty()) return false;
  const HANDLE change = m_settings.pfnArm(folder.strPath.c_str());
  if (change == nullptr || change == INVALID_HANDLE_VALUE) return false;
  folder.hChange.Attach(change);
  ++m_watched;
  return true;
}

void CFolderWatch::Disarm(Folder& folder) {
  if (!folder.hChange) return;
  folder.hChange.Close();
  --m_watched;
}

void CFolderWatch::MarkListed(Folder& folder, DWORD now) {
  const bool watched = folder.hChange.IsValid();
  folder.eNext = watched ? Timed::kSafety : Timed::kPoll;
  folder.nNextListing = now + (watched ? m_settings.nSafetyListingMs : m_settings.nPollListingMs);
}

void CFolderWatch::TakeChange(Folder& folder) {
  // A folder removed under its notification cannot be re-armed: it is polled until it can be.
  if (FindNextChangeNotification(folder.hChange.Get())) return;
  Disarm(folder);
  folder.bArmWhenReached = true;
}

void CFolderWatch::CheckReplaced(Folder& folder) {
  if (!folder.hChange || folder.strPath.empty()) return;
  const std::string kept = folder.strPath + (folder.strPath.back() == '\\' || folder.strPath.back() == '/' ? "" : "\\") +
                           kKeptSubfolder;
  if (GetFileAttributesA(kept.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  // Closed first, so that a folder only marked for deletion goes now and is found missing.
  Disarm(folder);
  folder.bArmWhenReached = true;
  // What this listing finds, the notification set up for it did not miss.
  folder.eDue = Due::kOther;
}

DWORD CFolderWatch::Delay(DWORD now) const {
  DWORD delay = INFINITE;
  for (const Folder& folder : m_folders) delay = std::min(delay, Until(folder.nNextListing, now));
  return delay;
}

bool CFolderWatch::Wait(HANDLE hStop, DWORD maxWaitMs, std::vector<bool>& due) {
  due.assign(m_folderOf.size(), false);
  for (Folder& folder : m_folders) folder.eDue = Due::kNo;

  if (m_bFirst) {
    // The pause before the first cycle: every folder is listed after it, whatever fired.
    m_bFirst = false;
    const DWORD pause = Until(m_nFirstListing, GetTickCount());
    if (WaitForSingleObject(hStop, pause) == WAIT_OBJECT_0) return false;
    for (Folder& folder : m_folders) {
      if (folder.bTakenOver) CheckReplaced(folder);
      if (folder.hChange && IsSignalled(folder.hChange.Get())) TakeChange(folder);
      folder.eDue = Due::kOther;
    }
  } else {
    std::vector<HANDLE> handles{hStop};
    std::vector<size_t> folderAt{0};
    for (size_t i = 0; i < m_folders.size(); ++i) {
      if (!m_folders[i].hChange) continue;
      handles.push_back(m_folders[i].hChange.Get());
      folderAt.push_back(i);
    }
    const DWORD count = static_cast<DWORD>(handles.size());
    const DWORD result =
        WaitForMultipleObjects(count, handles.data(), FALSE, std::min(maxWaitMs, Delay(GetTickCount())));
    if (result == WAIT_OBJECT_0) return false;
    if (result > WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + count) {
      // The lowest fired index is returned; later ones may have fired as well.
      for (DWORD k = result - WAIT_OBJECT_0; k < count; ++k) {
        if (k != result - WAIT_OBJECT_0 && !IsSignalled(handles[k])) continue;
        Folder& folder = m_folders[folderAt[k]];
        TakeChange(folder);
        folder.eDue = Due::kOther;
      }
    } else if (result == WAIT_FAILED) {
      // A handle the system no longer takes: every folder falls back to the poll until a
      // listing reaches it.
      for (Folder& folder : m_folders) {
        if (!folder.hChange) continue;
        Disarm(folder);
        folder.bArmWhenReached = true;
      }
      Sleep(std::min(maxWaitMs, m_settings.nPollListingMs));
    }
    const DWORD now = GetTickCount();
    for (Folder& folder : m_folders) {
      if (folder.eDue != Due::kNo || Until(folder.nNextListing, now) > 0) continue;
      folder.eDue = folder.eNext == Timed::kSafety ? Due::kSafety : Due::kOther;
      if (folder.eDue == Due::kSafety) CheckReplaced(folder);
    }
  }
  const DWORD now = GetTickCount();
  for (Folder& folder : m_folders) {
    if (folder.eDue == Due::kNo) continue;
    // Set up before the listing, so that nothing arriving during it is missed.
    if (folder.bArmWhenReached) Arm(folder);
    MarkListed(folder, now);
  }
  for (size_t p = 0; p < m_folderOf.size(); ++p) due[p] = m_folders[m_folderOf[p]].eDue != Due::kNo;
  return true;
}
