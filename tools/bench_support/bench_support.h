// Helpers the benchmarks share: timing, statistics, a scratch folder and the bare send loop.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Seconds from a high-resolution counter.
double Now();

struct Stats {
  double min = 0, median = 0, max = 0, mean = 0;
};
Stats Summarise(std::vector<double> samples);

// A fresh folder under the temp folder (trailing backslash); removed by RemoveTree.
std::string MakeScratchDir(const char* tag);
void RemoveTree(const std::string& dir);
// Folder of the running benchmark executable, with a trailing backslash.
std::string ExeDir();

// The reference every per-file figure is compared with: for each of `files` receipts in a
// folder, CreateProcessA of the sender stand-in + wait + exit code + MoveFileA into done\.
// Returns the seconds each file took.
std::vector<double> BareSendLoop(int files);

}  // namespace bench
