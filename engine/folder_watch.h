// CFolderWatch: when a scan worker lists which of its folders. A change notification on each
// folder wakes the worker as soon as something arrives there; every folder is still listed at a
// slow cadence in case a notification is lost, and a folder without a notification that works is
// polled.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/notification_keeper.h"

// Sets up a change notification on one folder (not its subtree): new, renamed or deleted names,
// size and last-write changes, so a writer closing a file wakes it too. INVALID_HANDLE_VALUE
// when it cannot be had (the folder is missing, or the file system has none).
using ArmNotificationFn = HANDLE (*)(const char* folder);
HANDLE ArmFolderNotification(const char* folder);

// Listings of a watched folder in case a notification was lost. Each listing costs a few calls
// into the system (under Wine, into its server process; see the README's idle figures), so with
// hundreds of folders this cadence is what an idle server costs: it is slow, and a folder where
// one of these listings finds a file to take has shown that its notification misses files, and
// is polled from then on.
constexpr DWORD kSafetyListingMs = 60000;
// Listings of a folder that has no notification, or one that missed a file: as often as the
// pause before each cycle.
constexpr DWORD kPollListingMs = 500;
// Listings of a folder where a file was still held open by its writer, until it is taken.
constexpr DWORD kHeldFileListingMs = 100;
// WaitForMultipleObjects takes 64 handles; one of them is the stop event.
constexpr size_t kMaxWatchedFolders = MAXIMUM_WAIT_OBJECTS - 1;

// The subfolder the dispatch pass keeps in every folder it lists (it files sent receipts there).
// A watched folder that has lost it since was removed or replaced: a notification still open on
// it watches the old folder (which may only be marked for deletion while the handle is open, and
// fire nothing), so it is set up anew.
constexpr char kKeptSubfolder[] = "done";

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
  // Notifications are set up here, or taken over from loan as they are (one that fired meanwhile
  // still wakes this watch), so nothing that arrives after construction is missed; the first
  // Wait lets only the stop event end it before firstListingMs, then lists every folder.
  CFolderWatch(const std::vector<std::string>& folders, const FolderWatchSettings& settings, DWORD firstListingMs,
               CNotificationLoan loan = CNotificationLoan());
  // The notifications go back to the loan's keeper (or are closed when there is none).
  ~CFolderWatch();
  CFolderWatch(const CFolderWatch&) = delete;
  CFolderWatch& operator=(const CFolderWatch&) = delete;

  // Waits until a folder changed or is due for its listing, at most maxWaitMs (INFINITE: no
  // limit), and marks in due (one flag per folder given at construction) the ones to list now.
  // False when hStop was signalled.
  bool Wait(HANDLE hStop, DWORD maxWaitMs, std::vector<bool>& due);

  // Lists the folder of a scan path again after the held-file cadence, unless it is due sooner.
  void ListSoon(size_t index);

  // The worker listed the folder of a scan path that Wait marked due: whether the listing reached
  // the folder, and whether it found a file to take. A folder that could not be reached gives up
  // its notification (a folder deleted under one only goes when it is closed) and is polled until
  // it is reached again, when its notification is set up anew. A folder whose safety listing
  // found a file to take is polled from then on: its notification missed that file.
  void Listed(size_t index, bool bReached, bool bFoundFiles);

  // Whether a folder (index as given at construction) has its change notification now; one
  // without is polled.
  bool IsWatched(size_t index) const;

 private:
  // What the folder's next timed listing is for.
  enum class Timed { kSafety, kPoll, kHeldFile };
  // Why the folder is due in the current cycle: its safety listing, or anything else (the first
  // listing, its notification, the poll, a file held open).
  enum class Due { kNo, kSafety, kOther };

  struct Folder {
    std::string strPath;
    CChangeNotification hChange;
    DWORD nNextListing = 0;  // tick count
    Timed eNext = Timed::kSafety;
    Due eDue = Due::kNo;
    // Its notification is set up before its listings until one reaches it: it could not be
    // reached, or its notification could not be had yet. A folder whose notification missed a
    // file has none and is not armed again unless it goes and comes back.
    bool bArmWhenReached = false;
    // Its notification was taken over from the worker before: the folder may have been replaced
    // since, which the first listing checks.
    bool bTakenOver = false;
  };

  // Sets up the folder's notification while handles are left; false when it has none.
  bool Arm(Folder& folder);
  // Closes the folder's notification, if any.
  void Disarm(Folder& folder);
  void MarkListed(Folder& folder, DWORD now);
  // Marks a fired folder and re-arms it before it is listed, so a change during the listing
  // wakes the worker again.
  void TakeChange(Folder& folder);
  // Before a safety listing: a folder that lost the subfolder the pass keeps in it was removed or
  // replaced, and gets a notification on what is there now.
  void CheckReplaced(Folder& folder);
  DWORD Delay(DWORD now) const;

  FolderWatchSettings m_settings;
  CNotificationLoan m_loan;
  std::vector<Folder> m_folders;
  std::vector<size_t> m_folderOf;  // scan path index -> folder index
  size_t m_watched = 0;
  bool m_bFirst = true;
  DWORD m_nFirstListing;  // tick count
};
