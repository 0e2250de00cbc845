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

// What one listing of a folder has learned of the volume its files lie on. A file in a folder is
// on the folder's volume unless it links elsewhere (a reparse point), so the serial that the first
// file read whole gave serves the others that the same listing finds: asking for a volume's serial
// costs Wine a round trip to its mount manager, another process, more than the rest of a claim.
struct ListedVolume {
  bool bKnown = false;
  DWORD dwSerial = 0;

  // What serves a file the listing found: this, or nothing for a file that may lie elsewhere.
  ListedVolume* For(const WIN32_FIND_DATAW& found) {
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? nullptr : this;
  }
};

// Opens the file alone (a writer that has not finished holds it open, so that fails), reads its
// identity into file.identity and claims it while that open still holds it, so nobody can replace
// or move it between the check and the claim. A file that cannot be opened, or whose identity
// cannot be read, is not taken: it is looked at again later.
// listed (may be null): the volume of the listing that found the file, taken when known and
// learned from this file when not. *pdwError says why a file is kUnreadable.
Readiness ClaimIfReady(ReceiptFile& file, CWorkerState& state, Receipt** claimed, DWORD* pdwError,
                       ListedVolume* listed = nullptr);
