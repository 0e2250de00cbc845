// Helpers the benchmarks share: timing, statistics, a scratch folder and the bare send loop.
#pragma once

#include <windows.h>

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
// A hidden rich edit log view, as the Log page has; nullptr when the control cannot be made.
HWND MakeHiddenLogView();

// Kernel plus user CPU seconds a process has used so far.
double CpuSeconds(HANDLE process);
// Committed private memory of a process, summed over its address space (the counter the system
// keeps for this is not filled in everywhere), and its working set.
double PrivateMegabytes(HANDLE process);
double WorkingSetMegabytes(HANDLE process);

// Folder of the running benchmark executable, with a trailing backslash.
std::string ExeDir();

// The reference every per-file figure is compared with: for each of `files` receipts in a
// folder, CreateProcessA of the sender stand-in + wait + exit code + MoveFileA into done\.
// Returns the seconds each file took.
std::vector<double> BareSendLoop(int files);

}  // namespace bench
