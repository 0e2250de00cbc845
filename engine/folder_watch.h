// CFolderWatch: when a scan worker lists which of its folders. A change notification on each
// folder wakes the worker as soon as something arrives there; every folder is still listed at a
// slow cadence in case a notification is lost, and a folder without one is polled.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "classlib/scoped_handle.h"

using CChangeNotification = CScopedHandle<FindCloseChangeNotification>;

// Sets up a change notification on one folder (not its subtree): new, renamed or deleted names,
// size and last-write changes, so a writer closing a file wakes it too. INVALID_HANDLE_VALUE
// when it cannot be had (the folder is missing, or the file system has none).
using ArmNotificationFn = HANDLE (*)(const char* folder);
HANDLE ArmFolderNotification(const char* folder);

// Listings of a watched folder in case a notification was lost (network shares, overflow):
// one folder listing costs Wine 0.2 to 0.4 ms of CPU, so 765 folders every 10 s stay near 1 %.
constexpr DWORD kSafetyListingMs = 10000;
// Listings of a folder that has no notification: as often as the pause before each cycle.
constexpr DWORD kPollListingMs = 500;
// Listings of a folder where a file was still held open by its writer, until it is taken.
constexpr DWORD kHeldFileListingMs = 100;
// WaitForMultipleObjects takes 64 handles; one of them is the stop event.
constexpr size_t kMaxWatchedFolders = MAXIMUM_WAIT_OBJECTS - 1;

struct FolderWatchSettings {
  DWORD nSafetyListingMs = kSafetyListingMs;
  DWORD nPollListingMs = kPollListingMs;
  DWORD nHeldFileListingMs = kHeldFileListingMs;
  ArmNotificationFn pfnArm = &ArmFolderNotification;
};

// The folder each scan path lists: its base folder, "." for the current directory, or empty for
// a path too long to list (the pass reports it; it is polled).
std::vector<std::string> WatchedFoldersOf(const std::vector<std::string>& scanPaths);

class CFolderWatch {
 public:
  // folders: one per scan path, in order; the same folder named twice is watched once.
  // Notifications are set up here, so nothing that arrives after construction is missed; the
  // first Wait lets only the stop event end it before firstListingMs, then lists every folder.
  CFolderWatch(const std::vector<std::string>& folders, const FolderWatchSettings& settings, DWORD firstListingMs);
  CFolderWatch(const CFolderWatch&) = delete;
  CFolderWatch& operator=(const CFolderWatch&) = delete;

  // Waits until a folder changed or is due for its listing, at most maxWaitMs (INFINITE: no
  // limit), and marks in due (one flag per folder given at construction) the ones to list now.
  // False when hStop was signalled.
  bool Wait(HANDLE hStop, DWORD maxWaitMs, std::vector<bool>& due);

  // Lists the folder of a scan path again after the held-file cadence, unless it is due sooner.
  void ListSoon(size_t index);

  // Whether a folder (index as given at construction) has its change notification now.
  bool IsWatched(size_t index) const;

 private:
  struct Folder {
    std::string strPath;
    CChangeNotification hChange;
    DWORD nNextListing = 0;  // tick count
  };

  // Sets up the folder's notification while handles are left; false when it has none.
  bool Arm(Folder& folder);
  // Closes the folder's notification, if any, and sets it up again.
  void Renew(Folder& folder);
  void MarkListed(Folder& folder, DWORD now);
  // Marks a fired folder and re-arms it before it is listed, so a change during the listing
  // wakes the worker again.
  void TakeChange(Folder& folder);
  DWORD Delay(DWORD now) const;

  FolderWatchSettings m_settings;
  std::vector<Folder> m_folders;
  std::vector<size_t> m_folderOf;  // scan path index -> folder index
  size_t m_watched = 0;
  bool m_bFirst = true;
  DWORD m_nFirstListing;  // tick count
};
