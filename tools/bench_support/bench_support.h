// Helpers the benchmarks share: timing, statistics, process figures and the bare send loop
// (scratch folders, files and the log view: tools/test_kit).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace bench {

// Seconds from a high-resolution counter.
double Now();

struct Stats {
  double min = 0, median = 0, max = 0, mean = 0;
};
Stats Summarise(std::vector<double> samples);
// The median alone (the upper middle of an even count), 0 for no samples.
double Median(std::vector<double> samples);
// The samples between the first and the third quarter: how far one round moves on this machine.
std::pair<double, double> MiddleHalf(std::vector<double> samples);

// Kernel plus user CPU seconds a process has used so far.
double CpuSeconds(HANDLE process);
// Committed private memory of a process, summed over its address space (the counter the system
// keeps for this is not filled in everywhere), and its working set.
double PrivateMegabytes(HANDLE process);
double WorkingSetMegabytes(HANDLE process);

// CPU seconds (user + system) that the Wine session's X server (the one of DISPLAY) and its
// wineserver (the one of WINEPREFIX) have used so far, read from Linux's /proc through Wine's Z:
// drive: the Windows calls give no figure for them, and under Wine they do the drawing and the
// messaging a shown window costs. -1 for one that cannot be found (not under Wine).
struct SessionCpu {
  double xServer = -1;
  double wineServer = -1;
};
SessionCpu ReadSessionCpu();
// The Linux process id of a Windows program of this session whose command line holds `part`
// (Wine shows a program's Windows command line there), compared without regard to case; 0 when
// there is none. Its CPU seconds so far, -1 when it cannot be read.
unsigned FindLinuxProcess(const std::string& part);
double LinuxCpuSeconds(unsigned pid);

// The reference every per-file figure is compared with: for each of `files` receipts in a
// folder, CreateProcessA of the sender stand-in + wait + exit code + MoveFileA into done\.
// Returns the seconds each file took. sender: a stand-in beside the benchmark (vintrawin-gui.exe
// is the GUI-subsystem build).
std::vector<double> BareSendLoop(int files, const char* sender = "vintrawin.exe");

}  // namespace bench
