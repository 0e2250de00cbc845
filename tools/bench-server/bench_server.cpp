// The whole server under Wine, measured from outside against references taken in the same run:
// per-file cost with an instant sender vs the bare spawn/wait/move loop, 8 ports vs 1, pickup
// latency, memory with every port scanning, Stop and Restart time with all workers.
// Needs a Wine prefix that lists COM1..COM255 (tools/bench-all sets one up).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/bench_support/bench_support.h"
#include "tools/test_kit/files.h"
#include "tools/test_kit/sender_journal.h"
#include "tools/test_kit/server_process.h"
#include "tools/test_kit/wait.h"

namespace {

const int kStart = 32772, kStop = 32773, kRestart = 32784;

unsigned long long NowMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return ((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000;
}

// Sender start times (ms) by receipt path, from the stand-in's journal.
std::map<std::string, unsigned long long> SenderStarts(const std::string& appDir) {
  std::map<std::string, unsigned long long> starts;
  for (const testing_support::SenderRun& run : testing_support::ReadJournal(appDir)) starts[run.file] = run.startedMs;
  return starts;
}

// One server in its own folder, with one job per entry of folders (each a ";"-joined paths text).
class Server {
 public:
  Server(const std::string& root, const std::vector<std::string>& jobs, int firstPort) : m_app(root + "app\\") {
    std::string ini;
    for (size_t i = 0; i < jobs.size(); ++i) ini += "[COM" + std::to_string(firstPort + static_cast<int>(i)) + "]\r\npath=" + jobs[i] + "\r\n";
    testing_support::InstallServer(m_app, ini);
    m_process.Start(m_app + "FiscalServer.exe", "-hide");
    m_process.WaitForMainWindow(60000);
  }
  // Seconds the window took to handle a command.
  double Command(int id) {
    const double t = bench::Now();
    m_process.Command(id, 120000);
    return bench::Now() - t;
  }
  double PrivateMegabytes() const { return bench::PrivateMegabytes(m_process.Handle()); }
  const std::string& App() const { return m_app; }

 private:
  std::string m_app;
  testing_support::ServerProcess m_process;  // closed (or ended) with the Server
};

void WaitForSends(const std::string& app, size_t count, double seconds) {
  testing_support::WaitUntil([&] { return SenderStarts(app).size() >= count; }, static_cast<DWORD>(seconds * 1000), 100);
}

// Files per second of `ports` jobs sharing `files` receipts dropped before Start, measured from
// the first sender start to the last.
double Throughput(int ports, int files, int firstPort) {
  const testing_support::TempDir scratch("bench-server");
  const std::string& root = scratch.Path();
  std::vector<std::string> jobs;
  for (int p = 0; p < ports; ++p) {
    const std::string folder = root + "in" + std::to_string(p) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    jobs.push_back(folder);
  }
  for (int i = 0; i < files; ++i) testing_support::WriteTextFile(jobs[static_cast<size_t>(i % ports)] + "r" + std::to_string(i) + ".txt", "RECEIPT\r\n");
  double rate = 0;
  {
    Server server(root, jobs, firstPort);
    server.Command(kStart);
    WaitForSends(server.App(), static_cast<size_t>(files), 600);
    Sleep(500);
    std::vector<unsigned long long> starts;
    for (const auto& s : SenderStarts(server.App())) starts.push_back(s.second);
    std::sort(starts.begin(), starts.end());
    if (starts.size() > 1) rate = static_cast<double>(starts.size() - 1) * 1000.0 / static_cast<double>(starts.back() - starts.front());
  }
  return rate;
}

// The bare loops start the build of the stand-in that the server gets (InstallServer).
constexpr const char* kSender = testing_support::kWindowedSender;

// Files per second of `loops` bare send loops running at once, `files` in all.
double BareLoopsInParallel(int loops, int files) {
  std::vector<std::thread> threads;
  const double start = bench::Now();
  for (int i = 0; i < loops; ++i) threads.emplace_back([&] { bench::BareSendLoop(files / loops, kSender); });
  for (std::thread& t : threads) t.join();
  return (files / loops) * loops / (bench::Now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 200;
  const int manyPorts = argc > 2 ? std::atoi(argv[2]) : 255;
  std::printf("%-52s %14s %14s %10s %s\n", "figure", "measured", "reference", "ratio", "goal");

  // Per-file cost of the server vs the bare loop, one port, in alternating rounds so that both see
  // the same machine (a single pass of each drifts by 0.05 from run to run).
  bench::BareSendLoop(5, kSender);
  const int rounds = 4;
  const int perRound = files / rounds > 0 ? files / rounds : 1;
  std::vector<double> bareSamples;
  double serverSeconds = 0;
  for (int r = 0; r < rounds; ++r) {
    const std::vector<double> round = bench::BareSendLoop(perRound, kSender);
    bareSamples.insert(bareSamples.end(), round.begin(), round.end());
    const double rate = Throughput(1, perRound, 1);
    serverSeconds += rate > 0 ? 1.0 / rate : 0;
  }
  const bench::Stats bare = bench::Summarise(bareSamples);
  const double serverMs = serverSeconds * 1e3 / rounds;
  const double oneRate = serverMs > 0 ? 1000.0 / serverMs : 0;
  std::printf("%-52s %11.1f ms %11.1f ms %10.2f %s\n", "per-file cost, instant sender (server vs bare mean)",
              serverMs, bare.mean * 1e3, bare.mean > 0 ? serverMs / (bare.mean * 1e3) : 0, "<= 1.05");

  // 8 ports in parallel vs one, beside the same for the bare loop: what this machine allows.
  const double eightRate = Throughput(8, files, 1);
  std::printf("%-52s %10.1f f/s %10.1f f/s %10.2f %s\n", "8 ports in parallel vs 1 port", eightRate, oneRate,
              oneRate > 0 ? eightRate / oneRate : 0, ">= 1.8");
  const double bareOne = bare.mean > 0 ? 1.0 / bare.mean : 0;
  const double bareEight = BareLoopsInParallel(8, files);
  std::printf("%-52s %10.1f f/s %10.1f f/s %10.2f %s\n", "  reference: 8 bare loops in parallel vs 1", bareEight,
              bareOne, bareOne > 0 ? bareEight / bareOne : 0, "(the machine's ceiling)");

  // Every port scanning three empty folders: idle cost, pickup latency, Stop and Restart.
  const testing_support::TempDir scratch("bench-idle");
  const std::string& root = scratch.Path();
  std::vector<std::string> jobs, first;
  for (int p = 0; p < manyPorts; ++p) {
    std::string paths;
    for (const char* sub : {"a\\", "b\\", "c\\"}) {
      const std::string folder = root + "j" + std::to_string(p) + sub;
      CreateDirectoryA(folder.c_str(), nullptr);
      paths += (paths.empty() ? "" : ";") + folder;
      if (sub[0] == 'a') first.push_back(folder);
    }
    jobs.push_back(paths);
  }
  {
    Server server(root, jobs, 1);
    server.Command(kStart);
    Sleep(3000);
    // Wine reports no CPU times for another process: bench_scan measures the idle CPU in-process.
    Sleep(10000);
    std::printf("%-52s %11.1f MB %14s %10s %s\n", ("private memory, " + std::to_string(manyPorts) + " jobs x 3 paths").c_str(),
                server.PrivateMegabytes(), "-", "-", "< 32 MB");

    std::vector<double> latencies;
    for (int i = 0; i < 100; ++i) {
      const std::string file = first[static_cast<size_t>((i * 37) % manyPorts)] + "p" + std::to_string(i) + ".txt";
      const unsigned long long created = NowMs();
      testing_support::WriteTextFile(file, "RECEIPT\r\n");
      WaitForSends(server.App(), static_cast<size_t>(i + 1), 10);
      const auto starts = SenderStarts(server.App());
      const auto it = starts.find(file);
      if (it != starts.end()) latencies.push_back(static_cast<double>(it->second - created));
      Sleep(static_cast<DWORD>(50 + (i * 53) % 400));
    }
    const bench::Stats pickup = bench::Summarise(latencies);
    std::printf("%-52s %8.0f/%.0f ms %14s %10s %s\n", "pickup latency median/max (100 files)", pickup.median,
                pickup.max, "-", "-", "max < 600 ms");

    const double stop = server.Command(kStop);
    const double start = server.Command(kStart);
    Sleep(1500);
    const double restart = server.Command(kRestart);
    std::printf("%-52s %11.1f ms %11.1f ms %10s %s\n", ("Stop, Restart with " + std::to_string(manyPorts) + " workers (vs Start)").c_str(),
                stop * 1e3, start * 1e3, "-", "< 100 ms");
    std::printf("%-52s %11.1f ms %14s %10s %s\n", "Restart", restart * 1e3, "-", "-", "< 100 ms");
  }
  return 0;
}
