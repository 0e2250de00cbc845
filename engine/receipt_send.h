// Sending one receipt the folder pass found: its name for the sender, its path, its claim, the
// command line, the journal, the sender's run; then its outcome is filed.
#pragma once

#include <windows.h>

#include <string>

#include "engine/activity_log.h"
#include "engine/receipt.h"
#include "engine/receipt_claim.h"
#include "engine/worker_state.h"

enum class PassResult {
  kCompleted,      // the search is exhausted
  kSenderMissing,  // the sender could not be started: the worker pauses before it tries again
  kStopped,        // the stop came; a sender still running stays in the ledger for the port
};

// base: the scan path's base folder in ANSI; wideBase the same in wide characters; listed: what
// the listing that found the file has learned of its volume (ClaimIfReady).
PassResult SendReceipt(const LogTarget& log, const char* base, const std::wstring& wideBase,
                       const WIN32_FIND_DATAW& found, ListedVolume& listed, CWorkerState& state);

// Says, once, that a sender has been running for long (a dialog of its own that nobody sees).
void SayLongRun(const LogTarget& log, const Receipt& receipt);

// Says what the journal's writing has become since it was last said: a failure in red (with its
// balloon), writing that works again in navy.
void SayJournalNews(const LogTarget& log, CReceiptLedger& ledger);
