// Taking a found file: the check that its writer is done and the claim, in one order for every
// file the server takes.
#pragma once

#include "engine/receipt.h"
#include "engine/worker_state.h"

enum class Readiness {
  kReady,       // nobody writes it; claimed for this worker
  kHeld,        // another program holds it open (its writer, most likely): later
  kGone,        // gone since the search
  kUnreadable,  // it cannot be opened, or its identity read, for another reason: later
  kClaimed,     // another worker holds its claim
};

// Opens the file alone (a writer that has not finished holds it open, so that fails), reads its
// identity into file.identity and claims it while that open still holds it, so nobody can replace
// or move it between the check and the claim. A file that cannot be opened, or whose identity
// cannot be read, is not taken: it is looked at again later.
// *pdwError says why a file is kUnreadable.
Readiness ClaimIfReady(ReceiptFile& file, CWorkerState& state, Receipt** claimed, DWORD* pdwError);
