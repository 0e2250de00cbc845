// CNotificationKeeper: the change notifications of watched folders, kept by run control for the
// life of the process. A Restart hands the notification of each folder the new job table still
// watches to its new worker as it is, and the ones no longer wanted, like all of them after a
// Stop, are closed on a thread of the keeper's own, so that neither waits for the closes.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "classlib/scoped_handle.h"

using CChangeNotification = CScopedHandle<FindCloseChangeNotification>;
using CloseNotificationFn = BOOL(WINAPI*)(HANDLE change);

class CNotificationKeeper;

// What one worker's folder watch takes over at its start, and where its notifications go when it
// ends. Without a keeper the watch sets up and closes its notifications itself.
class CNotificationLoan {
 public:
  CNotificationLoan() = default;
  // keeper: borrowed; whoever runs the worker keeps it alive for as long.
  CNotificationLoan(CNotificationKeeper* keeper, std::vector<std::pair<std::string, CChangeNotification>> lent);
  // What was not taken goes back to the keeper.
  ~CNotificationLoan();
  CNotificationLoan(CNotificationLoan&& other) noexcept;
  CNotificationLoan& operator=(CNotificationLoan&& other) noexcept;
  CNotificationLoan(const CNotificationLoan&) = delete;
  CNotificationLoan& operator=(const CNotificationLoan&) = delete;

  // The notification lent for a folder, named as the worker names it; none when nothing was kept.
  CChangeNotification Take(const std::string& folder);
  // A notification the worker is done with: to the keeper, or closed here when there is none.
  void GiveBack(const std::string& folder, CChangeNotification change);
  size_t Lent() const { return m_lent.size(); }

 private:
  void GiveAllBack();

  CNotificationKeeper* m_pKeeper = nullptr;  // borrowed
  std::vector<std::pair<std::string, CChangeNotification>> m_lent;
};

class CNotificationKeeper {
 public:
  // close: how a notification is closed (tests stand a slow one in).
  explicit CNotificationKeeper(CloseNotificationFn close = &FindCloseChangeNotification);
  // Closes what it keeps and what waits to be closed, on this thread once the closer has ended.
  ~CNotificationKeeper();
  CNotificationKeeper(const CNotificationKeeper&) = delete;
  CNotificationKeeper& operator=(const CNotificationKeeper&) = delete;

  // From the Stop of a Restart until its Start has lent them: what the workers give back is kept.
  void Hold();
  // Lends a worker the kept notification of each of its folders that has one; a folder named
  // twice gets one.
  CNotificationLoan Lend(const std::vector<std::string>& folders);
  // A worker's notification it is done with: kept while held; otherwise closed on the closer.
  void GiveBack(const std::string& folder, CChangeNotification change);
  // Ends the hold: what was kept and not lent is closed on the closer; returns at once.
  void CloseRest();
  // Notifications handed to the closer that are not closed yet.
  size_t ToClose() const;

 private:
  static DWORD WINAPI CloserProc(LPVOID keeper);
  void CloseQueued();
  // Under the lock: to the closer, started at the first need; wake: the closer is told at once
  // (each wake is a call into the system, so a batch is told once at its end).
  void CloseLater(CChangeNotification change, bool wake = true);

  CloseNotificationFn m_pfnClose;
  mutable std::mutex m_lock;  // guards everything below
  std::multimap<std::string, CChangeNotification> m_kept;  // by folder key
  std::vector<CChangeNotification> m_toClose;
  size_t m_nClosing = 0;  // taken by the closer and not closed yet
  bool m_bHolding = false;
  bool m_bEnding = false;
  CHandle m_hWake;    // auto-reset: the closer has work, or the keeper ends
  CHandle m_hCloser;  // the closer thread, once started
};

// The key a folder is kept by: "C:\In", "c:/in/" and "C:\IN\" are one folder.
std::string NotificationKey(const std::string& folder);
