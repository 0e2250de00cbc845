// Scanning at full size: 256 jobs of 3 empty folders each. CPU and private memory while idle,
// the time Stop takes with 256 workers, and the pickup latency from a file's creation to the
// start of its sender.
//   bench_scan.exe [idle seconds=30] [files=100]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/run_control.h"
#include "tools/bench_support/bench_support.h"
#include "tools/test_kit/files.h"
#include "tools/test_kit/hidden_log_view.h"
#include "tools/test_kit/sender_journal.h"
#include "tools/test_kit/wait.h"

namespace {

constexpr int kJobs = 256;
constexpr int kPathsPerJob = 3;

// Handles this thread's messages (the workers' log lines) for `seconds`.
void Pump(double seconds) { testing_support::PumpUntil(nullptr, static_cast<DWORD>(seconds * 1000)); }

unsigned long long NowMs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return ((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000;
}

// The start time the sender stand-in installed in senderDir journalled for a file, 0 while it
// has not run.
unsigned long long StartedMs(const std::string& senderDir, const std::string& file) {
  for (const testing_support::SenderRun& run : testing_support::ReadJournal(senderDir)) {
    if (run.file == file) return run.startedMs;
  }
  return 0;
}

// The platform's own floor for the same shape: 256 threads that only wake every 500 ms, as
// the workers do between passes. Prints their CPU per wall second and the time to end them.
DWORD WINAPI SleepOnly(LPVOID stop) {
  while (WaitForSingleObject(static_cast<HANDLE>(stop), 500) == WAIT_TIMEOUT) {
  }
  return 0;
}

void MeasureFloor(double seconds) {
  const HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::vector<HANDLE> threads;
  for (int i = 0; i < kJobs; ++i) {
    threads.push_back(CreateThread(nullptr, 256 * 1024, &SleepOnly, stop, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  }
  Pump(1.0);
  const double cpu0 = bench::CpuSeconds(GetCurrentProcess());
  const double wall0 = bench::Now();
  Pump(seconds);
  const double cpu = bench::CpuSeconds(GetCurrentProcess()) - cpu0;
  const double wall = bench::Now() - wall0;
  const double memory = bench::PrivateMegabytes(GetCurrentProcess());
  const double end0 = bench::Now();
  SetEvent(stop);
  for (HANDLE thread : threads) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  std::printf("reference, %d threads that only wake every 500 ms: CPU %.2f%% of one core, private memory %.1f MB; "
              "ending them %.1f ms\n",
              kJobs, 100.0 * cpu / wall, memory, (bench::Now() - end0) * 1e3);
  CloseHandle(stop);
}

// The platform's share of a Start and a Stop with folders watched: setting up and closing one
// change notification per folder, one after the other, on one thread.
void MeasureNotifications(const std::vector<std::string>& folders) {
  std::vector<HANDLE> notifications;
  const double arm0 = bench::Now();
  for (const std::string& folder : folders) {
    notifications.push_back(FindFirstChangeNotificationA(
        folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
  }
  const double armed = bench::Now();
  for (HANDLE notification : notifications) {
    if (notification != INVALID_HANDLE_VALUE) FindCloseChangeNotification(notification);
  }
  std::printf("reference, %zu change notifications alone: setting them up %.1f ms, closing them %.1f ms\n",
              folders.size(), (armed - arm0) * 1e3, (bench::Now() - armed) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  const double idleSeconds = argc > 1 ? std::atof(argv[1]) : 30.0;
  const int files = argc > 2 ? std::atoi(argv[2]) : 100;

  const testing_support::CHiddenLogView view;
  g_pLogView = view.Get();

  const testing_support::TempDir scratch("bench-scan");
  const std::string& root = scratch.Path();
  const std::string senderDir = root + "sender\\";
  CreateDirectoryA(senderDir.c_str(), nullptr);

  StartRequest request;
  request.strSenderPath = testing_support::InstallSender(senderDir);
  std::vector<std::string> firstFolders;
  std::vector<std::string> allFolders;
  for (int job = 0; job < kJobs; ++job) {
    std::string paths;
    for (int p = 0; p < kPathsPerJob; ++p) {
      char name[32];
      std::snprintf(name, sizeof(name), "j%03d-%d", job, p);
      const std::string folder = root + name;
      CreateDirectoryA(folder.c_str(), nullptr);
      allFolders.push_back(folder);
      if (p == 0) firstFolders.push_back(folder + "\\");
      paths += (p ? ";" : "") + folder;
    }
    char label[16];
    std::snprintf(label, sizeof(label), "COM%d", job % 255 + 1);
    request.rows.push_back({label, paths});
  }

  MeasureFloor(10.0);
  const double memoryBefore = bench::PrivateMegabytes(GetCurrentProcess());
  CRunControl run;
  run.OnStart(request);
  Pump(3.0);  // every worker has begun and made its first cycles
  const double cpu0 = bench::CpuSeconds(GetCurrentProcess());
  const double wall0 = bench::Now();
  Pump(idleSeconds);
  const double cpu = bench::CpuSeconds(GetCurrentProcess()) - cpu0;
  const double wall = bench::Now() - wall0;
  std::printf("%d jobs x %d empty folders, idle %.0f s: CPU %.2f%% of one core (%.1f ms per s)\n", kJobs,
              kPathsPerJob, wall, 100.0 * cpu / wall, 1e3 * cpu / wall);
  std::printf("private committed memory %.1f MB (%.1f MB before Start), working set %.1f MB\n",
              bench::PrivateMegabytes(GetCurrentProcess()),
              memoryBefore, bench::WorkingSetMegabytes(GetCurrentProcess()));
  std::printf("goals: CPU under 1%% of one core, private memory under 32 MB\n");

  const double stopStart = bench::Now();
  run.OnStop();
  const double stopped = bench::Now();
  // The notifications are closed after Stop has returned; the reference below waits for them.
  while (run.NotificationsToClose() > 0) Pump(0.005);
  std::printf("Stop with %d workers, no sender running: %.1f ms (goal: under 100 ms); its notifications closed "
              "%.1f ms after it returned\n",
              kJobs, (stopped - stopStart) * 1e3, (bench::Now() - stopped) * 1e3);
  MeasureNotifications(allFolders);

  // Pickup latency: one file at a time, at a random moment of the workers' cycles.
  run.OnStart(request);
  Pump(2.0);
  std::vector<double> latencies;
  srand(GetTickCount());
  for (int i = 0; i < files; ++i) {
    Pump((rand() % 500) / 1000.0);
    char name[32];
    std::snprintf(name, sizeof(name), "pick%03d.txt", i);
    const std::string file = firstFolders[(i * 37) % kJobs] + name;
    const unsigned long long created = NowMs();
    testing_support::WriteTextFile(file, "RECEIPT\n");
    unsigned long long started = 0;
    for (int wait = 0; wait < 100 && started == 0; ++wait) {
      Pump(0.05);
      started = StartedMs(senderDir, file);
    }
    if (started) latencies.push_back(static_cast<double>(started - created));
  }
  const bench::Stats s = bench::Summarise(latencies);
  std::printf("pickup latency over %zu files: median %.0f ms, max %.0f ms, min %.0f ms (goal: max under 600 ms)\n",
              latencies.size(), s.median, s.max, s.min);
  run.OnStop();
  g_pLogView = nullptr;
  return 0;
}
