// Files and scratch folders for the tests and the benchmarks.
#include "tools/test_kit/files.h"

#include <algorithm>
#include <cstdio>

namespace testing_support {

// The cut keeps the last backslash, so "C:\t\run.exe" gives "C:\t\" and callers such as
// InstallSender can append a bare file name.
std::string ExeDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path);
  return p.substr(0, p.find_last_of('\\') + 1);
}

TempDir::TempDir(const char* tag) {
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  // Shared by every thread that makes one (the benchmarks' parallel loops do).
  static LONG counter = 0;
  // The process id separates running processes and the counter separates folders within one. A
  // folder left behind by an earlier process with the same id makes the creation fail, and the
  // next turn tries the next number. m_path is set only after a successful creation, so the
  // destructor removes a folder this object made.
  for (;;) {
    char name[MAX_PATH];
    std::snprintf(name, sizeof(name), "%sfs-%s-%lu-%ld\\", base, tag, GetCurrentProcessId(),
                  InterlockedIncrement(&counter));
    if (CreateDirectoryA(name, nullptr)) {
      m_path = name;
      return;
    }
  }
}

TempDir::~TempDir() { RemoveTree(m_path); }

bool WriteTextFile(const std::string& path, const std::string& text) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as failure. Empty text succeeds and leaves an empty file, since
  // CREATE_ALWAYS has already dropped any old content.
  const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size();
  CloseHandle(h);
  return ok;
}

std::string ReadTextFile(const std::string& path) {
  // Full sharing lets this read a file that another process still holds open for writing, such as
  // the journal of a running sender.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string data;
  // A file of 100000 bytes typically takes reads of 65536, 34464 and 0 bytes, the last ending the
  // loop. A failed read ends it too, and what was read so far is returned.
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got > 0) data.append(buf, got);
  CloseHandle(h);
  return data;
}

bool FileExists(const std::string& path) {
  const DWORD attr = GetFileAttributesA(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& path) {
  const DWORD attr = GetFileAttributesA(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> ListFiles(const std::string& dir) {
  std::vector<std::string> names;
  std::string pattern = dir;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((pattern + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  // The search returns names in an order that depends on the file system, so sorting gives tests a
  // stable list.
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::string& dir) {
  std::string base = dir;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((base + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = fd.cFileName;
      // Descending into "." would recurse into the same folder again, and ".." would climb out and
      // delete the parent's contents.
      if (name == "." || name == "..") continue;
      const std::string full = base + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        // DeleteFileA refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(h, &fd));
    // The search handle keeps the folder in use and has to be closed before the folder can be
    // removed.
    FindClose(h);
  }
  RemoveDirectoryA(base.c_str());
}

std::string InstallSender(const std::string& dir, const char* build) {
  const std::string target = dir + "vintrawin.exe";
  // FALSE replaces a sender already there. The path is returned whether or not the copy worked,
  // which is why InstallServer checks it with FileExists.
  CopyFileA((ExeDir() + build).c_str(), target.c_str(), FALSE);
  return target;
}

}  // namespace testing_support
