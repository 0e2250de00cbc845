// The log view's cost where a shop sees it: CPU per log event with the view shown (events paced as
// receipts come, and a burst from 8 ports), how soon a line is on screen, and the whole server's
// per-file cost with its window shown (Log page in front) and hidden, against the bare loop, in
// alternating rounds. CPU is this process's and, read from Linux, the session's X server's and
// wineserver's, which draw and carry the messages of a shown window under Wine. Needs a display
// (a Wine session's Xvfb).
//   bench_logview.exe [rounds=5] [files=20] [receipts=100] [other FiscalServer.exe]
// With another server given, each round runs it too, hidden and shown, for a before/after in
// the same run.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/log_view.h"
#include "tools/bench_support/bench_support.h"
#include "tools/bench_support/view_window.h"
#include "tools/test_kit/files.h"
#include "tools/test_kit/sender_journal.h"
#include "tools/test_kit/server_process.h"
#include "tools/test_kit/wait.h"

namespace {

using bench::Median;
using bench::MiddleHalf;

// Every line the bench logs has this many characters, stamp included, so the view's length counts them.
const char kSending[] = "Sending file: \"C:\\shop\\in\\r0000.txt\"\r\n";
const char kSent[] = "File successfully sent!             \r\n";
static_assert(sizeof(kSending) == sizeof(kSent), "lines of one length");
constexpr LONG kLineLength = sizeof(kSending) - 1 + 19;  // "[hh:mm:ss] (COM1): " + text

// CPU seconds of this process, the X server and the wineserver so far.
struct CpuNow {
  double own, x, wine;
  static CpuNow Read() {
    const bench::SessionCpu session = bench::ReadSessionCpu();
    return {bench::CpuSeconds(GetCurrentProcess()), session.xServer, session.wineServer};
  }
};

struct EventRun {
  double cpuMsPerEvent = 0, xMsPerEvent = 0, wineMsPerEvent = 0;
  double latencyMedianMs = 0, latencyMaxMs = 0;  // from LogEvent's return to the line in the view
  double wallSeconds = 0;
};

// Lines logged by `threads` workers (ports 1..threads), `perThread` receipts each (two events a
// receipt, `gapMs` apart, as a sender's run between them), to the view or to none, while this
// thread pumps the view's messages. CPU of this process per event; latency of each line, seen
// from this thread.
EventRun LogEvents(HWND view, bool logToView, int threads, int perThread, DWORD gapMs) {
  SetWindowTextA(view, "");
  const HWND target = logToView ? view : nullptr;
  const int events = threads * perThread * 2;
  std::vector<double> logged(static_cast<size_t>(events), 0);
  std::atomic<int> next{0};
  std::atomic<int> running{threads};
  const CpuNow cpuStart = CpuNow::Read();
  const double start = bench::Now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int r = 0; r < perThread; ++r) {
        for (const char* text : {kSending, kSent}) {
          // The event's number is its place in the view: taken under the log lock, as logged.
          CLogLockGuard lock;
          LogEvent(text, t + 1, target, nullptr, text == kSent ? kLogGreen : kLogBlack, true);
          logged[static_cast<size_t>(next++)] = bench::Now();
        }
        if (gapMs) Sleep(gapMs);
      }
      --running;
    });
  }
  std::vector<double> shown(static_cast<size_t>(events), 0);
  int seen = 0;
  testing_support::PumpUntil(
      [&] {
        const int now = std::min(events, static_cast<int>(GetWindowTextLengthA(view) / kLineLength));
        const double t = bench::Now();
        for (; seen < now; ++seen) shown[static_cast<size_t>(seen)] = t;
        return (seen == events || !logToView) && running == 0;
      },
      120000);
  for (std::thread& w : workers) w.join();
  EventRun run;
  run.wallSeconds = bench::Now() - start;
  const CpuNow cpuEnd = CpuNow::Read();
  run.cpuMsPerEvent = (cpuEnd.own - cpuStart.own) * 1e3 / events;
  run.xMsPerEvent = (cpuEnd.x - cpuStart.x) * 1e3 / events;
  run.wineMsPerEvent = (cpuEnd.wine - cpuStart.wine) * 1e3 / events;
  std::vector<double> latency;
  for (int i = 0; i < seen; ++i) latency.push_back((shown[static_cast<size_t>(i)] - logged[static_cast<size_t>(i)]) * 1e3);
  const bench::Stats s = bench::Summarise(latency);
  run.latencyMedianMs = s.median;
  run.latencyMaxMs = s.max;
  return run;
}

struct ServerRun {
  double msPerFile = 0;
  double ownMsPerFile = 0, xMsPerFile = 0, wineMsPerFile = 0;  // the server's, the X server's and the wineserver's CPU
};

// One server run over `files` receipts dropped before its Start, from the first sender start to
// the last: milliseconds and session CPU per file. The GUI sender stand-in, as the bare loop uses.
ServerRun RunServer(const std::string& exe, bool shown, int files) {
  const testing_support::TempDir scratch("bench-logview");
  const std::string& root = scratch.Path();
  const std::string folder = root + "in\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (int i = 0; i < files; ++i) testing_support::WriteTextFile(folder + "r" + std::to_string(i) + ".txt", "RECEIPT\r\n");
  const std::string app = root + "app\\";
  testing_support::InstallServer(app, "[COM1]\r\npath=" + folder + "\r\n");
  CopyFileA(exe.c_str(), (app + "FiscalServer.exe").c_str(), FALSE);
  testing_support::ServerProcess server;
  ServerRun run;
  if (!server.Start(app + "FiscalServer.exe", shown ? "-start" : "-start -hide")) return run;
  std::vector<unsigned long long> starts;
  auto sent = [&] {
    starts.clear();
    for (const testing_support::SenderRun& r : testing_support::ReadJournal(app)) starts.push_back(r.startedMs);
    return starts.size();
  };
  const unsigned pid = bench::FindLinuxProcess(app + "FiscalServer.exe");
  testing_support::WaitUntil([&] { return sent() >= 1; }, 60000, 5);
  const bench::SessionCpu first = bench::ReadSessionCpu();
  const double ownFirst = bench::LinuxCpuSeconds(pid);
  testing_support::WaitUntil([&] { return sent() >= static_cast<size_t>(files); }, 600000, 5);
  const bench::SessionCpu last = bench::ReadSessionCpu();
  const double ownLast = bench::LinuxCpuSeconds(pid);
  Sleep(300);
  server.Close();
  std::sort(starts.begin(), starts.end());
  if (starts.size() < 2) return run;
  const double gaps = static_cast<double>(starts.size() - 1);
  run.msPerFile = static_cast<double>(starts.back() - starts.front()) / gaps;
  run.ownMsPerFile = pid ? (ownLast - ownFirst) * 1e3 / gaps : -1;
  run.xMsPerFile = (last.xServer - first.xServer) * 1e3 / gaps;
  run.wineMsPerFile = (last.wineServer - first.wineServer) * 1e3 / gaps;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const int files = argc > 2 ? std::atoi(argv[2]) : 20;
  const int receipts = argc > 3 ? std::atoi(argv[3]) : 100;
  const std::string other = argc > 4 ? argv[4] : "";

  std::printf("log events, CPU per event of this process + the X server + the wineserver (ms), line on screen after "
              "(median / max ms):\n");
  struct Setting {
    const char* name;
    bool view, shown;
    int threads, perThread;
    DWORD gapMs;
  };
  const Setting settings[] = {
      {"no view, paced as receipts (1 port, 50 ms sends)", false, false, 1, receipts, 50},
      {"hidden view, paced as receipts", true, false, 1, receipts, 50},
      {"shown view, paced as receipts", true, true, 1, receipts, 50},
      {"shown view, burst from 8 ports", true, true, 8, receipts / 2, 0},
  };
  for (const Setting& s : settings) {
    const bench::CViewWindow window(s.shown);
    const HWND view = window.View();
    if (!view) {
      std::printf("no RICHEDIT control\n");
      return 1;
    }
    CLogViewWriter writer(view);
    testing_support::PumpUntil(nullptr, 300);  // the window painted before the run
    const EventRun run = LogEvents(view, s.view, s.threads, s.perThread, s.gapMs);
    std::printf("  %-50s %6.3f + X %6.3f + wineserver %6.3f ms", s.name, run.cpuMsPerEvent, run.xMsPerEvent,
                run.wineMsPerEvent);
    if (s.view) std::printf(", on screen after %6.1f / %6.1f ms", run.latencyMedianMs, run.latencyMaxMs);
    std::printf(" (%.1f s)\n", run.wallSeconds);
    std::fflush(stdout);
  }

  // The whole server, one job, GUI sender stand-in: bare loop, hidden, shown, in alternating rounds;
  // the other server too when one is given.
  struct Series {
    std::string name;
    std::string exe;
    bool shown;
    std::vector<double> ratio, ms, own, x, wine;
  };
  std::vector<Series> series;
  const std::string self = testing_support::ExeDir() + "FiscalServer.exe";
  for (bool shown : {false, true}) {
    series.push_back({std::string("this, ") + (shown ? "shown" : "hidden"), self, shown, {}, {}, {}, {}, {}});
    if (!other.empty()) series.push_back({std::string("other, ") + (shown ? "shown" : "hidden"), other, shown, {}, {}, {}, {}, {}});
  }
  std::vector<double> bare, bareOwn, bareWine;
  // The bare loop's own CPU and the wineserver's for it: what the server's CPU per file compares with.
  const unsigned loopPid = bench::FindLinuxProcess("bench_logview.exe");
  bench::BareSendLoop(3, "vintrawin-gui.exe");
  for (int r = 0; r < rounds; ++r) {
    const bench::SessionCpu first = bench::ReadSessionCpu();
    const double ownFirst = bench::LinuxCpuSeconds(loopPid);
    bare.push_back(bench::Summarise(bench::BareSendLoop(files, "vintrawin-gui.exe")).mean * 1e3);
    bareOwn.push_back(loopPid ? (bench::LinuxCpuSeconds(loopPid) - ownFirst) * 1e3 / files : -1);
    bareWine.push_back((bench::ReadSessionCpu().wineServer - first.wineServer) * 1e3 / files);
    std::printf("round %d: bare %.1f ms", r + 1, bare.back());
    for (Series& one : series) {
      const ServerRun run = RunServer(one.exe, one.shown, files);
      one.ms.push_back(run.msPerFile);
      one.ratio.push_back(run.msPerFile / bare.back());
      one.own.push_back(run.ownMsPerFile);
      one.x.push_back(run.xMsPerFile);
      one.wine.push_back(run.wineMsPerFile);
      std::printf("; %s %.1f ms (%.2f)", one.name.c_str(), run.msPerFile, one.ratio.back());
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("whole server per file, median of %d rounds of %d files: bare loop %.1f ms (goals: hidden 1.05, shown "
              "1.10)\n",
              rounds, files, Median(bare));
  std::printf("  bare loop      CPU per file: the loop %.2f ms, wineserver %.2f ms\n", Median(bareOwn), Median(bareWine));
  for (const Series& one : series) {
    const std::pair<double, double> middle = MiddleHalf(one.ratio);
    std::printf("  %-14s %6.1f ms: %.2f (middle half of the rounds %.2f to %.2f); CPU per file: server %.2f ms, X "
                "server %.2f ms, wineserver %.2f ms\n",
                one.name.c_str(), Median(one.ms), Median(one.ratio), middle.first, middle.second, Median(one.own),
                Median(one.x), Median(one.wine));
  }
  return 0;
}
