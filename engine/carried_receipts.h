// FinishCarried: the one way to finish what a port carries from before, whoever runs for it now:
// its worker at every cycle, a finisher for a port without a job row, the window's end for every
// port. Senders still running (handed over by a Stop, or left running by a server that died) are
// waited for and filed by their code; receipts not yet filed, or interrupted, are filed.
#pragma once

#include <windows.h>

#include <functional>

#include "engine/activity_log.h"
#include "engine/receipt.h"

class CReceiptLedger;

enum class CarryResult {
  kNoneLeft,  // the port carries nothing any more
  kSomeLeft,  // receipts that could not be filed yet: try again later
  kStopped,   // a sender was still running when the wait gave up: it stays for the next one
};

struct CarryWork {
  CReceiptLedger* pLedger = nullptr;
  const void* pOwner = nullptr;  // who holds the receipts while they are worked on
  LogTarget log;                 // its port is each receipt's own
  // Waits for a receipt's running sender: true once it has ended, false when the stop or the
  // deadline came.
  std::function<bool(Receipt& receipt)> waitForSender;
};

CarryResult FinishCarried(int nPort, const CarryWork& work);
