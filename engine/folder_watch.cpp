// CFolderWatch: change notifications first, listings on a timer behind them.
#include "engine/folder_watch.h"

#include <algorithm>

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
                           DWORD firstListingMs)
    : m_settings(settings), m_nFirstListing(GetTickCount() + firstListingMs) {
  for (const std::string& path : folders) {
    const auto same = std::find_if(m_folders.begin(), m_folders.end(),
                                   [&](const Folder& folder) { return folder.strPath == path; });
    m_folderOf.push_back(static_cast<size_t>(same - m_folders.begin()));
    if (same != m_folders.end()) continue;
    m_folders.emplace_back();
    m_folders.back().strPath = path;
    Arm(m_folders.back());
  }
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

void CFolderWatch::Renew(Folder& folder) {
  // A folder deleted while it is watched is only marked for deletion until its last handle
  // closes, and its notification fires nothing meanwhile: each timed listing sets the
  // notification up anew, so such a folder goes and is said to be unreachable.
  if (folder.hChange) {
    folder.hChange.Close();
    --m_watched;
  }
  Arm(folder);
}

void CFolderWatch::MarkListed(Folder& folder, DWORD now) {
  folder.nNextListing = now + (folder.hChange ? m_settings.nSafetyListingMs : m_settings.nPollListingMs);
}

void CFolderWatch::TakeChange(Folder& folder) {
  // A folder removed under its notification cannot be re-armed: it is polled until it is back.
  if (FindNextChangeNotification(folder.hChange.Get())) return;
  folder.hChange.Close();
  --m_watched;
}

DWORD CFolderWatch::Delay(DWORD now) const {
  DWORD delay = INFINITE;
  for (const Folder& folder : m_folders) delay = std::min(delay, Until(folder.nNextListing, now));
  return delay;
}

bool CFolderWatch::Wait(HANDLE hStop, DWORD maxWaitMs, std::vector<bool>& due) {
  due.assign(m_folderOf.size(), false);
  std::vector<bool> folderDue(m_folders.size(), false);

  if (m_bFirst) {
    // The pause before the first cycle: every folder is listed after it, whatever fired.
    m_bFirst = false;
    const DWORD pause = Until(m_nFirstListing, GetTickCount());
    if (WaitForSingleObject(hStop, pause) == WAIT_OBJECT_0) return false;
    for (Folder& folder : m_folders) {
      if (!folder.hChange) Arm(folder);
      else if (IsSignalled(folder.hChange.Get())) TakeChange(folder);
    }
    folderDue.assign(m_folders.size(), true);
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
        TakeChange(m_folders[folderAt[k]]);
        folderDue[folderAt[k]] = true;
      }
    } else if (result == WAIT_FAILED) {
      // A handle the system no longer takes: every folder falls back to the poll.
      for (Folder& folder : m_folders) folder.hChange.Close();
      m_watched = 0;
      Sleep(std::min(maxWaitMs, m_settings.nPollListingMs));
    }
    const DWORD now = GetTickCount();
    for (size_t i = 0; i < m_folders.size(); ++i) {
      if (folderDue[i] || Until(m_folders[i].nNextListing, now) > 0) continue;
      // A folder that was missing may be there now: armed before it is listed.
      Renew(m_folders[i]);
      folderDue[i] = true;
    }
  }
  const DWORD now = GetTickCount();
  for (size_t i = 0; i < m_folders.size(); ++i) {
    if (folderDue[i]) MarkListed(m_folders[i], now);
  }
  for (size_t p = 0; p < m_folderOf.size(); ++p) due[p] = folderDue[m_folderOf[p]];
  return true;
}
