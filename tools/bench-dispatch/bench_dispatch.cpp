// Cost of a receipt in a run of one job (as Start makes it) against the bare send loop, and of
// one log event when the log view has taken a thousand events and when it has taken very many.
//   bench_dispatch.exe [files=500] [events=100000]
// The view is capped, so after 100,000 events it is in the state it keeps for good; a larger
// count only makes the run longer.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/run_control.h"
#include "tools/bench_support/bench_support.h"
#include "tools/test_kit/files.h"
#include "tools/test_kit/hidden_log_view.h"
#include "tools/test_kit/wait.h"

namespace {

// Seconds a run of one job takes to send and file `count` receipts that arrive at once in its
// watched folder, while this thread owns the log view. The run is started on an empty folder
// first, so its pause before the first cycle is not counted.
double TimeRun(HWND view, const std::string& logFile, const std::string& dir, int from, int count) {
  const std::string staging = dir + "staging\\";
  const std::string watched = dir + "in\\";
  CreateDirectoryA(staging.c_str(), nullptr);
  CreateDirectoryA(watched.c_str(), nullptr);
  std::vector<std::string> names;
  for (int i = from; i < from + count; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "r%05d.txt", i);
    names.push_back(name);
    testing_support::WriteTextFile(staging + name, "RECEIPT\n");
  }
  g_pLogView = view;
  StartRequest request;
  request.rows.push_back({"COM1", watched});
  request.strLogFile = logFile;
  request.strSenderPath = g_szSenderPath;
  // The receipts arrive whole (moved in): the quiet time would only add its wait once a round, a
  // pickup delay that bench-pickup measures, not a cost of each receipt.
  request.nQuietMs = 0;
  CRunControl run(dir + "bench.journal");
  run.OnStart(request);
  testing_support::PumpUntil([] { return g_bScanning.load() != 0; }, 10000);
  testing_support::PumpUntil(nullptr, 700);
  const double start = bench::Now();
  for (const std::string& name : names) MoveFileA((staging + name).c_str(), (watched + name).c_str());
  testing_support::PumpUntil([&] { return testing_support::ListFiles(watched + "done").size() >= names.size(); },
                             INFINITE);
  const double seconds = bench::Now() - start;
  run.OnStop();
  for (const std::string& name : names) DeleteFileA((watched + "done\\" + name).c_str());
  g_pLogView = nullptr;
  return seconds;
}

double Sum(const std::vector<double>& samples) {
  double total = 0;
  for (double s : samples) total += s;
  return total;
}

struct EventFigures {
  double median, mean, max;
};

// Times `count` stamped log events on the view's own thread, as a worker's event reaches it.
EventFigures TimeEvents(HWND view, int from, int count) {
  std::vector<double> samples;
  char text[96];
  for (int i = from; i < from + count; ++i) {
    std::snprintf(text, sizeof(text), "Sending file: \"C:\\shop\\receipts\\incoming\\r%07d.txt\"\r\n", i);
    const double start = bench::Now();
    LogEvent(text, 3, view, nullptr, i % 2 ? kLogGreen : kLogBlack, true);
    samples.push_back(bench::Now() - start);
  }
  const bench::Stats s = bench::Summarise(samples);
  return {s.median * 1e3, s.mean * 1e3, s.max * 1e3};
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 500;
  const int events = argc > 2 ? std::atoi(argv[2]) : 100000;

  const testing_support::CHiddenLogView logView;
  const HWND view = logView.Get();
  if (!view) {
    std::printf("no RICHEDIT control\n");
    return 1;
  }
  std::snprintf(g_szSenderPath, sizeof(g_szSenderPath), "%svintrawin.exe", testing_support::ExeDir().c_str());

  // Pass against bare loop in alternating rounds of 50 files, so that both see the same machine.
  bench::BareSendLoop(5);
  const testing_support::TempDir scratch("bench-dispatch");
  const std::string& dir = scratch.Path();
  const int round = 50;
  const int rounds = files / round > 0 ? files / round : 1;
  int next = 0;
  double bare = 0, pass = 0, withLog = 0, noView = 0, bareSmall = 0;
  const std::string logFile = dir + "server.log";
  for (int r = 0; r < rounds; ++r) {
    bare += Sum(bench::BareSendLoop(round));
    pass += TimeRun(view, "", dir, next, round);
    next += round;
    // Every fifth round also: with a log file (written through to the disk at every event) and
    // without a view, beside a bare round of their own.
    if (r % 5 == 4) {
      bareSmall += Sum(bench::BareSendLoop(round));
      withLog += TimeRun(view, logFile, dir, next, round);
      noView += TimeRun(nullptr, "", dir, next + round, round);
      next += 2 * round;
    }
  }
  const int sent = rounds * round;
  const int small = rounds / 5 * round;
  std::printf("files: %d per side in rounds of %d, one job, sender exits 0 at once\n", sent, round);
  std::printf("bare loop:        %7.2f files/s  (%.1f ms per file)\n", sent / bare, bare * 1e3 / sent);
  std::printf("run of one job:   %7.2f files/s  (%.1f ms per file, view in use, no log file)\n", sent / pass,
              pass * 1e3 / sent);
  std::printf("run / bare time:  %7.3f  (goal: at most 1.05)\n", pass / bare);
  if (small > 0) {
    std::printf("%d files each: bare loop %.1f ms per file; run + view + log file %.1f ms (ratio %.3f); run without "
                "view %.1f ms (ratio %.3f)\n",
                small, bareSmall * 1e3 / small, withLog * 1e3 / small, withLog / bareSmall, noView * 1e3 / small,
                noView / bareSmall);
  }

  // One log event with the view after 1,000 events and after `events`.
  SetWindowTextA(view, "");
  TimeEvents(view, 0, 1000);
  const EventFigures early = TimeEvents(view, 1000, 1000);
  const double earlyMemory = bench::PrivateMegabytes(GetCurrentProcess());
  const double fillStart = bench::Now();
  TimeEvents(view, 2000, events - 3000);
  const double fill = bench::Now() - fillStart;
  const EventFigures late = TimeEvents(view, events - 1000, 1000);
  const double lateMemory = bench::PrivateMegabytes(GetCurrentProcess());
  std::printf("log event after %d events: median %.3f ms, mean %.3f ms, max %.1f ms\n", 1000, early.median, early.mean,
              early.max);
  std::printf("log event after %d events: median %.3f ms, mean %.3f ms, max %.1f ms (view %d chars)\n", events,
              late.median, late.mean, late.max, GetWindowTextLengthA(view));
  std::printf("late / early median: %.3f  (goal: within 1.20); mean over all %d events: %.3f ms\n",
              late.median / early.median, events - 3000, fill * 1e3 / (events - 3000));
  std::printf("private memory after %d events: %.1f MB; after %d events: %.1f MB (goal: bounded by the view's cap)\n",
              2000, earlyMemory, events, lateMemory);
  return 0;
}
