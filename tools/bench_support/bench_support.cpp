// Helpers the benchmarks share.
#include "tools/bench_support/bench_support.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>

#include "tools/test_kit/files.h"

namespace bench {

double Now() {
  // The counter's frequency does not change while the system runs, so it is asked for once, on the
  // first call, and kept.
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  // Both values become double before the division, which keeps the fraction: 15,000,000 counts at
  // 10,000,000 per second give 1.5.
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

Stats Summarise(std::vector<double> samples) {
  Stats s;
  // With no samples the zeros from Stats' initialisers are returned; front(), back() and the
  // mean's division all need at least one.
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  s.min = samples.front();
  s.max = samples.back();
  // For an even count this is the upper of the two middle values: four samples give index 2, the
  // third smallest.
  s.median = samples[samples.size() / 2];
  s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
  return s;
}

double Median(std::vector<double> samples) { return Summarise(std::move(samples)).median; }

std::pair<double, double> MiddleHalf(std::vector<double> samples) {
  if (samples.empty()) return {0, 0};
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 4], samples[samples.size() * 3 / 4]};
}

double CpuSeconds(HANDLE process) {
  FILETIME created, exited, kernel, user;
  // A failed query gives 0, which looks the same as a process that has used no CPU time yet.
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    // FILETIME counts units of 100 ns, hence 1e7 per second: a low part of 5,000,000 with a high
    // part of 0 is 0.5 s. The high part is widened before the shift, since a 32-bit value cannot
    // be shifted by 32.
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

double PrivateMegabytes(HANDLE process) {
  size_t committed = 0;
  MEMORY_BASIC_INFORMATION region;
  // The walk starts at address 0, and each next query begins where the last region ended. It stops
  // when a query fails, past the top of the address space or on a process that may not be queried,
  // which then gives 0.
  for (const char* at = nullptr; VirtualQueryEx(process, at, &region, sizeof(region)) == sizeof(region);
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    // Reserved or free ranges, images and mapped files are left out.
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
  }
  return static_cast<double>(committed) / (1024.0 * 1024.0);
}

double WorkingSetMegabytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  // The result is not checked: the structure was zeroed, so a failed call reads as 0 megabytes.
  GetProcessMemoryInfo(process, &counters, sizeof(counters));
  return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

namespace {

// Gives an empty string when the file cannot be opened. It reads until no bytes come instead of
// asking for the size, because files under /proc report a size of 0. Bytes are appended by count,
// so the NULs that separate arguments and variables survive.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) text.append(chunk, got);
  CloseHandle(file);
  return text;
}

std::string Environment(const char* name) {
  char value[1024] = "";
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
  // On success the length excludes the terminator; when the buffer is too small it is the size
  // needed. A value of 1024 or more therefore did not fit and is treated like an unset variable.
  return length > 0 && length < sizeof(value) ? value : "";
}

// The Linux process ids of the session's X server and wineserver; 0 for one not found.
void FindSessionProcesses(unsigned* xServer, unsigned* wineServer) {
  *xServer = *wineServer = 0;
  const std::string display = Environment("DISPLAY");
  const std::string prefix = "WINEPREFIX=" + Environment("WINEPREFIX");
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // Process folders are named by number; other entries of /proc are skipped.
    if (found.cFileName[0] < '1' || found.cFileName[0] > '9') continue;
    const std::string dir = std::string("Z:\\proc\\") + found.cFileName + "\\";
    std::string command = ReadSmallFile(dir + "cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    const unsigned pid = static_cast<unsigned>(std::strtoul(found.cFileName, nullptr, 10));
    // The NUL after each argument has become a space, so looking for the display plus a space
    // keeps ":1" from matching ":10", even as the last argument.
    if (!display.empty() && command.compare(0, 5, "Xvfb ") == 0 && command.find(display + " ") != std::string::npos) {
      *xServer = pid;
    } else if (command.find("wineserver") != std::string::npos) {
      std::string environment = ReadSmallFile(dir + "environ");
      std::replace(environment.begin(), environment.end(), '\0', '\n');
      // Each variable now ends in a newline, so the whole value must match: a prefix of /home/a
      // does not match /home/ab. The added newline covers a last entry without a terminator.
      if ((environment + "\n").find(prefix + "\n") != std::string::npos) *wineServer = pid;
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// The time a Linux process's threads have run, in seconds, from the scheduler's own count in
// nanoseconds (the first figure of each thread's schedstat): the ticks of stat are 10 ms, a
// large part of what one receipt costs. Only the threads alive now count, so a difference of two
// reads holds for threads that live through both (a run's workers, the wineserver, the X server).
double ScheduledSeconds(unsigned pid) {
  const std::string tasks = "Z:\\proc\\" + std::to_string(pid) + "\\task\\";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((tasks + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  unsigned long long ns = 0;
  bool any = false;
  do {
    if (found.cFileName[0] < '1' || found.cFileName[0] > '9') continue;
    const std::string line = ReadSmallFile(tasks + found.cFileName + "\\schedstat");
    if (line.empty()) continue;
    ns += std::strtoull(line.c_str(), nullptr, 10);
    any = true;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return any ? static_cast<double>(ns) / 1e9 : -1;
}

// The CPU seconds of a Linux process: scheduled time where the kernel keeps it, else utime +
// stime (counted in 1/100 s).
double ProcessCpuSeconds(unsigned pid) {
  if (!pid) return -1;
  const double scheduled = ScheduledSeconds(pid);
  if (scheduled >= 0) return scheduled;
  const std::string stat = ReadSmallFile("Z:\\proc\\" + std::to_string(pid) + "\\stat");
  const size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return -1;
  const char* at = stat.c_str() + paren + 1;
  unsigned long long fields[13] = {};
  for (int i = 0; i < 13 && *at; ++i) {
    while (*at == ' ') ++at;
    if (i >= 11) fields[i] = std::strtoull(at, nullptr, 10);
    while (*at && *at != ' ') ++at;
  }
  return static_cast<double>(fields[11] + fields[12]) / 100.0;
}

}  // namespace

SessionCpu ReadSessionCpu() {
  static unsigned xServer = 0, wineServer = 0;
  // The static's initialiser runs the search through /proc once, on the first call, and later
  // calls reuse the ids. A process that starts after that is not picked up.
  static const bool found = (FindSessionProcesses(&xServer, &wineServer), true);
  (void)found;
  SessionCpu cpu;
  cpu.xServer = ProcessCpuSeconds(xServer);
  cpu.wineServer = ProcessCpuSeconds(wineServer);
  return cpu;
}

unsigned FindLinuxProcess(const std::string& part) {
  std::string want = part;
  CharLowerBuffA(&want[0], static_cast<DWORD>(want.size()));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  unsigned pid = 0;
  do {
    if (found.cFileName[0] < '1' || found.cFileName[0] > '9') continue;
    std::string command = ReadSmallFile(std::string("Z:\\proc\\") + found.cFileName + "\\cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    // Kernel threads have an empty command line, and an empty string has no characters to lower.
    if (command.empty()) continue;
    CharLowerBuffA(&command[0], static_cast<DWORD>(command.size()));
    if (command.find(want) != std::string::npos) pid = static_cast<unsigned>(std::strtoul(found.cFileName, nullptr, 10));
  } while (!pid && FindNextFileA(search, &found));
  FindClose(search);
  return pid;
}

double LinuxCpuSeconds(unsigned pid) { return ProcessCpuSeconds(pid); }

std::vector<double> BareSendLoop(int files, const char* senderName) {
  const testing_support::TempDir scratch("bench-bare");
  const std::string& dir = scratch.Path();
  CreateDirectoryA((dir + "done").c_str(), nullptr);
  const std::string sender = testing_support::ExeDir() + senderName;
  std::vector<double> samples;
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "r%05d.txt", i);
    const std::string file = dir + name;
    testing_support::WriteTextFile(file, "RECEIPT\n");

    // The clock starts after the receipt is written and stops after the move, so creating the file
    // is not counted.
    const double start = Now();
    // CreateProcessA takes a writable buffer, hence a string built for each start. The quotes keep
    // paths with spaces as single arguments.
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
    // The move and the sample follow even when the start failed, so the result has one entry per
    // file; such an entry covers just the attempt and the move.
    MoveFileA(file.c_str(), (dir + "done\\" + name).c_str());
    samples.push_back(Now() - start);
  }
  return samples;
}

}  // namespace bench
