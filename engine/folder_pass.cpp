// The folder pass: bins, listing, reachability and the long name's pattern; each file it finds
// goes to SendReceipt.
#include "engine/folder_pass.h"

#include <cstdio>
#include <string>

#include "engine/file_identity.h"
#include "engine/file_names.h"
#include "engine/port_status.h"
#include "engine/scan_path.h"
#include "classlib/scoped_handle.h"
#include "engine/sender_contract.h"
#include "classlib/system_error.h"

namespace {

void CreateSubfolder(const char* base, const char* name) {
  char path[MAX_PATH];
  const int written = std::snprintf(path, sizeof(path), "%s%s", base, name);
  if (written > 0 && written < MAX_PATH) CreateDirectoryA(path, nullptr);
}

// The subfolders a pass files into, made at most once a pass and only when the listing has not
// shown them (yet): a folder's entries come in no set order.
class KeptSubfolders {
 public:
  void Seen(const wchar_t* name) {
    if (lstrcmpiW(name, L"done") == 0) m_bDone = true;
    else if (lstrcmpiW(name, L"error") == 0) m_bError = true;
  }
  void Make(const char* base) {
    if (m_bDone && m_bError) return;
    // Usually there already; one that cannot be made shows when a receipt is filed.
    CreateSubfolder(base, "done");
    CreateSubfolder(base, "error");
    m_bDone = m_bError = true;
  }

 private:
  bool m_bDone = false;
  bool m_bError = false;
};

// A folder that cannot be listed is said once when it goes, and once when it is back: a typo, a
// renamed folder or an unplugged share must not look like a quiet shop.
void NoteReachable(const LogTarget& log, const std::string& scanPath, bool reachable, DWORD error,
                   CWorkerState& state) {
  if (reachable) {
    if (state.unreachable.erase(scanPath) == 0) return;
    NoteFolders(log, state.unreachable.empty());
    LogEvent(log, "Folder can be reached again: \"" + scanPath + "\"\r\n", kLogNavy);
    return;
  }
  if (!state.unreachable.insert(scanPath).second) return;
  NoteFolders(log, false);
  char reason[kMessageRoom] = "";
  FormatSystemError(error, reason, sizeof(reason));
  LogProblem(log, "Cannot reach folder \"" + scanPath + "\": " + reason);
}

}  // namespace

PassResult ProcessPathSpec(const char* pszScanPath, int nPort, HWND pLogView, CLogFile* pLogFile, bool bBalloon,
                           CWorkerState& state) {
  LogTarget log;
  log.nPort = nPort;
  log.pLogView = pLogView;
  log.pLogFile = pLogFile;
  log.bBalloon = bBalloon;
  return ProcessPathSpec(pszScanPath, log, state);
}

PassResult ProcessPathSpec(const char* pszScanPath, const LogTarget& log, CWorkerState& state) {
  char base[MAX_PATH];
  char search[MAX_PATH];
  if (!SplitScanPath(pszScanPath, base, search)) {
    ReportOnce(log, state, pszScanPath, "Path too long, file not sent: \"" + std::string(pszScanPath) + "\"\r\n");
    return PassResult::kCompleted;
  }
  // The wide search gives the real names, also those the code page cannot hold. A pattern is
  // matched here, on the long name by the system's own rules: the listing takes every name, as
  // not every system lists by those rules, and each also matches a name through its short alias.
  const std::wstring wideBase = WideFromAnsi(base);
  const bool pattern = IsWildcardPath(pszScanPath);
  const std::wstring filePattern = WideFromAnsi(search).substr(wideBase.size());
  const std::wstring wideSearch = wideBase + L"*";
  WIN32_FIND_DATAW found;
  CFindHandle finder(state.pfnFindFirst(wideSearch.c_str(), &found));
  if (!finder) {
    DWORD error = GetLastError();
    if (state.StopRequested()) return PassResult::kStopped;
    // No match in a folder that is there is a quiet pass; anything else means it cannot be listed.
    const bool noMatch = error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
    NoteReachable(log, pszScanPath, noMatch && IsFolder(wideBase, &error), error, state);
    return PassResult::kCompleted;
  }
  NoteReachable(log, pszScanPath, true, ERROR_SUCCESS, state);
  // The folder's done\ and error\ are made where the listing does not show them, before the first
  // receipt is sent: an empty pass, which a listing for safety nearly always is, makes no call.
  KeptSubfolders kept;
  ListedVolume volume;
  // Asked once the listing is there and after each file, not at every entry: the question is a
  // call into the system, and a folder's other entries (its subfolders, the names the pattern
  // leaves) cost nothing to pass over.
  if (state.StopRequested()) return PassResult::kStopped;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      kept.Seen(found.cFileName);
      continue;
    }
    if (pattern && !MatchesPattern(found.cFileName, filePattern)) continue;
    kept.Make(base);
    const PassResult result = SendReceipt(log, base, wideBase, found, volume, state);
    if (result != PassResult::kCompleted) return result;
    if (state.StopRequested()) return PassResult::kStopped;
  } while (FindNextFileW(finder.Get(), &found));
  kept.Make(base);
  return PassResult::kCompleted;
}
