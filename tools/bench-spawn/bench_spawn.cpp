// Cost of the bare send of one file under this machine's Wine: CreateProcessA of the sender
// stand-in, wait, exit code, MoveFileA. Every per-file figure of the server is compared with it.
#include <cstdio>
#include <cstdlib>

#include "tools/bench_support/bench_support.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  bench::BareSendLoop(5);  // warm-up: first starts pay for loading
  const bench::Stats s = bench::Summarise(bench::BareSendLoop(runs));
  std::printf("bare spawn+wait+move over %d runs: min %.1f ms, median %.1f ms, max %.1f ms, mean %.1f ms\n", runs,
              s.min * 1e3, s.median * 1e3, s.max * 1e3, s.mean * 1e3);
  return 0;
}
