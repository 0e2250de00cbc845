// The sender stand-in's journal read back (tests and benchmarks), and the receipts it answers.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// One journal line of the sender stand-in.
struct SenderRun {
  int argc = 0;
  std::string file, serial, port;
  long long size = -1;
  unsigned long exitCode = 0;
  std::string id;  // the receipt's "#id" tag, empty when it has none
  unsigned long long startedMs = 0;
  int show = -1;  // the wShowWindow the sender was started with; -1: none asked for
};

// Runs of the stand-in installed in dir, in journal order.
std::vector<SenderRun> ReadJournal(const std::string& dir);

// A receipt the stand-in answers with exit code and delay.
std::string ReceiptText(unsigned long exitCode = 0, unsigned long sleepMs = 0);

}  // namespace testing_support
