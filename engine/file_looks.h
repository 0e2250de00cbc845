// What a scan worker remembers of the files it has seen but not taken: since when each has been
// quiet (its size and last write unchanged), and since when a writer has held it open.
#pragma once

#include <windows.h>

#include <map>
#include <string>

// How long a file must be left alone before it is taken, unless the settings say otherwise.
constexpr DWORD kDefaultQuietMs = 300;
// How long a file may stay held open by another program before the log says so.
constexpr DWORD kHeldTooLongMs = 60000;

class CFileLooks {
 public:
  void SetQuietMs(DWORD quietMs) { m_nQuietMs = quietMs; }
  // Tests say it sooner than a minute.
  void SetHeldTooLongMs(DWORD heldMs) { m_nHeldTooLongMs = heldMs; }

  // Whether the file, as the listing shows it now, has kept its size and last write for the
  // quiet time by this worker's own looks (a writer that appends in steps changes one or the
  // other; FAT keeps last writes to two seconds, the size still moves). A file seen for the first
  // time, or changed since the last look, starts its quiet time now.
  bool IsQuiet(const std::wstring& path, ULONGLONG size, ULONGLONG lastWrite, DWORD now);

  // The file was found held open by another program (or refused). True once, when it has been
  // held for kHeldTooLongMs: the moment to say so.
  bool HeldTooLong(const std::wstring& path, DWORD now);
  // The file was taken: true when its being held had been said, so that its end is said too.
  bool Taken(const std::wstring& path);

  // Forgets what was not looked at for a while (files taken by others, deleted, moved away).
  void Prune(DWORD now);
  size_t Count() const { return m_looks.size(); }

 private:
  struct Look {
    ULONGLONG nSize = 0;
    ULONGLONG nLastWrite = 0;
    DWORD nQuietSince = 0;
    DWORD nHeldSince = 0;
    bool bHeld = false;
    bool bHeldSaid = false;
    DWORD nLastLook = 0;
  };
  DWORD m_nQuietMs = 0;
  DWORD m_nHeldTooLongMs = kHeldTooLongMs;
  std::map<std::wstring, Look> m_looks;
};
