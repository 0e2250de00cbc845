// The floor tools/bench-pickup compares the server's pickup with: a GUI program with one thread per
// folder that waits on the folder's change notification, lists it and, for each file, starts
// vintrawin.exe (beside this exe) with it, waits for it and moves the file into done\.
// With --safety-ms it also lists each folder at that cadence when nothing woke it, as the server
// does in case a notification was lost: what that listing alone costs an idle program.
//   bench_pickup_ref.exe [--safety-ms MS] FOLDER\ [FOLDER\ ...]   runs until it is ended from outside
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string g_sender;
DWORD g_safetyMs = INFINITE;

DWORD WINAPI WatchFolder(LPVOID param) {
  const std::string folder = *static_cast<const std::string*>(param);
  CreateDirectoryA((folder + "done").c_str(), nullptr);
  const HANDLE change = FindFirstChangeNotificationA(
      folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (change == INVALID_HANDLE_VALUE) return 1;
  for (;;) {
    const DWORD woke = WaitForSingleObject(change, g_safetyMs);
    if (woke == WAIT_OBJECT_0) FindNextChangeNotification(change);
    else if (woke != WAIT_TIMEOUT) break;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::string file = folder + found.cFileName;
      std::string line = "\"" + g_sender + "\" \"" + file + "\" 0 1";
      STARTUPINFOA si = {};
      si.cb = sizeof(si);
      si.dwFlags = STARTF_USESHOWWINDOW;
      si.wShowWindow = SW_SHOWNORMAL;
      PROCESS_INFORMATION pi = {};
      if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) continue;
      WaitForSingleObject(pi.hProcess, INFINITE);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      MoveFileA(file.c_str(), (folder + "done\\" + found.cFileName).c_str());
      DeleteFileA(file.c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  FindCloseChangeNotification(change);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  char exe[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string dir(exe, length);
  g_sender = dir.substr(0, dir.find_last_of('\\') + 1) + "vintrawin.exe";
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--safety-ms") {
    g_safetyMs = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    first = 3;
  }
  const std::vector<std::string> folders(argv + first, argv + argc);
  std::vector<HANDLE> threads;
  for (const std::string& folder : folders) {
    threads.push_back(CreateThread(nullptr, 0, &WatchFolder, const_cast<std::string*>(&folder), 0, nullptr));
  }
  for (HANDLE thread : threads) {
    if (thread) WaitForSingleObject(thread, INFINITE);
  }
  return 0;
}
