// Helpers the benchmarks share.
#include "tools/bench_support/bench_support.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace bench {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

Stats Summarise(std::vector<double> samples) {
  Stats s;
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  s.min = samples.front();
  s.max = samples.back();
  s.median = samples[samples.size() / 2];
  s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
  return s;
}

HWND MakeHiddenLogView() {
  LoadLibraryA("riched32.dll");
  return CreateWindowExA(0, "RICHEDIT", "", WS_POPUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0, 600, 400, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

double CpuSeconds(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

double PrivateMegabytes(HANDLE process) {
  size_t committed = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQueryEx(process, at, &region, sizeof(region)) == sizeof(region);
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
  }
  return static_cast<double>(committed) / (1024.0 * 1024.0);
}

double WorkingSetMegabytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(process, &counters, sizeof(counters));
  return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

std::string ExeDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path);
  return p.substr(0, p.find_last_of('\\') + 1);
}

std::string MakeScratchDir(const char* tag) {
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  for (unsigned n = 0;; ++n) {
    char name[MAX_PATH];
    std::snprintf(name, sizeof(name), "%sfs-bench-%s-%lu-%u\\", base, tag, GetCurrentProcessId(), n);
    if (CreateDirectoryA(name, nullptr)) return name;
  }
}

void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(dir + name + "\\");
      else DeleteFileA((dir + name).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}

std::vector<double> BareSendLoop(int files) {
  const std::string dir = MakeScratchDir("bare");
  CreateDirectoryA((dir + "done").c_str(), nullptr);
  const std::string sender = ExeDir() + "vintrawin.exe";
  std::vector<double> samples;
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "r%05d.txt", i);
    const std::string file = dir + name;
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, "RECEIPT\n", 8, &written, nullptr);
    CloseHandle(h);

    const double start = Now();
    std::string commandLine = "\"" + sender + "\" \"" + file + "\" 0 1";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      WaitForSingleObject(pi.hProcess, INFINITE);
      DWORD code = 0;
      GetExitCodeProcess(pi.hProcess, &code);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    MoveFileA(file.c_str(), (dir + "done\\" + name).c_str());
    samples.push_back(Now() - start);
  }
  RemoveTree(dir);
  return samples;
}

}  // namespace bench
