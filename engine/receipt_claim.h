// Taking a found file: the check that its writer is done and the claim, in one order for every
// file the server takes.
#pragma once

#include "engine/receipt.h"
#include "engine/worker_state.h"

enum class Readiness {
  kReady,    // nobody writes it; claimed for this worker
  kBusy,     // a writer holds it, or it is gone since the search: later
  kClaimed,  // another worker holds its claim
};

// Opens the file alone (a writer that has not finished holds it open, so that fails), reads its
// identity into file.identity and claims it while that open still holds it, so nobody can replace
// or move it between the check and the claim. A file that cannot be opened for another reason
// (access) is claimed by its path all the same: the sender will say why it cannot read it.
Readiness ClaimIfReady(ReceiptFile& file, CWorkerState& state, Receipt** claimed);
