// After a sender ends: the outcome's lines and balloon, then the receipt filed into done\ or
// error\ of its folder; and the receipts whose filing must be tried again.
#pragma once

#include <windows.h>

#include <string>

#include "engine/activity_log.h"
#include "engine/receipt.h"
#include "engine/worker_state.h"

class CReceiptLedger;

enum class Concluded {
  kFiled,          // out of the server's hands: its record is gone
  kKept,           // it could not be filed yet: its record stays with the caller, unfiled
  kSenderMissing,  // the sender could not be started: the file stays, its record is gone
};

// Records the outcome of a sender run (code and system error as the sender runner gives them),
// says it, and files the file: done\ for 0, error\ for every other code.
Concluded ConcludeSend(const LogTarget& log, Receipt& receipt, DWORD code, DWORD sysError, CReceiptLedger& ledger);

// The outcome's lines and balloon of an ended receipt; its bin follows from its code.
void SayOutcome(const LogTarget& log, Receipt& receipt);

// Files a receipt whose outcome is said: a file that changed meanwhile is a new receipt and is not
// filed, one that is gone is forgotten; one that cannot be moved stays (one red line) and false
// is returned: the record is the caller's, unfiled.
bool FileReceipt(const LogTarget& log, Receipt& receipt, CReceiptLedger& ledger);

// Tries again, silently, to file an unfiled receipt, or one whose print was interrupted (said
// once, in red, before it goes to error\). One that cannot be looked at now (a share away) is
// kept: false.
bool RetryFiling(const LogTarget& log, Receipt& receipt, CReceiptLedger& ledger);

// A name the code page cannot hold, not even by its short alias: the sender cannot be given it,
// so it goes to error\ untouched, with one red line, instead of failing at every pass.
void FileUnsendable(const LogTarget& log, const std::wstring& base, const std::wstring& name, CWorkerState& state);
