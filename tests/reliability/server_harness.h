// What the runs of the real server under load need beside testing_support::ServerProcess: tools,
// stray senders, receipts with ids, counting.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/test_kit/server_process.h"

namespace reliability {

// Runs a command line, waits up to timeoutMs; returns its exit code (or ~0u when it did not end).
// With outputPath set, its standard output goes to that file.
DWORD RunTool(const std::string& commandLine, DWORD timeoutMs, const std::string& outputPath = std::string());

// Ends every sender stand-in (vintrawin.exe) still alive in this Wine session and returns how many.
// Under Wine a child whose parent is killed in the middle of CreateProcess never gets past its
// start-up (one thread, waiting on a pipe; it never runs, so it prints nothing) and would keep the
// test runner's output open; on Windows such a child runs normally. Call once no server runs.
size_t EndStraySenders();

// Writes a receipt with an id tag the sender stand-in journals; returns false when it exists.
bool DropReceipt(const std::string& path, const std::string& id, unsigned long exitCode, unsigned long sleepMs);

// The "#id" tag of a receipt file; empty when it has none or cannot be read.
std::string ReceiptId(const std::string& path);

// Counts the non-overlapping occurrences of needle in text.
size_t CountOf(const std::string& text, const std::string& needle);

}  // namespace reliability
