// FinishCarried: each carried receipt taken, worked by its state, and given back when it stays.
#include "engine/carried_receipts.h"

#include "engine/port_status.h"
#include "engine/receipt_filing.h"
#include "engine/receipt_ledger.h"
#include "engine/sender_contract.h"

namespace {

// Waits for the sender (or, mayWait false, only looks whether it has ended) and concludes it;
// false when it has not ended.
bool FinishRunning(const LogTarget& log, Receipt& receipt, const CarryWork& work, bool mayWait, bool* kept) {
  if (!receipt.bStillSendingSaid) {
    // Said once per receipt, by the first who takes it over.
    LogEvent(log, "Still sending file: \"" + receipt.file.strSent + "\"\r\n", kLogBlack);
    receipt.bStillSendingSaid = true;
  }
  NoteSenderRunning(log);
  const bool ended = mayWait ? work.waitForSender(receipt) : WaitForSingleObject(receipt.hProcess.Get(), 0) == WAIT_OBJECT_0;
  if (!ended) return false;
  DWORD code = 0;
  DWORD sysError = 0;
  if (!GetExitCodeProcess(receipt.hProcess.Get(), &code)) {
    sysError = GetLastError();
    code = kExitCodeUnreadable;
  }
  *kept = ConcludeSend(log, receipt, code, sysError, *work.pLedger) == Concluded::kKept;
  return true;
}

}  // namespace

CarryResult FinishCarried(int nPort, const CarryWork& work) {
  CReceiptLedger& ledger = *work.pLedger;
  bool stopped = false;
  for (Receipt* receipt : ledger.TakeCarried(nPort, work.pOwner)) {
    const LogTarget log = work.log.ForPort(receipt->file.nPort);
    bool kept = false;
    switch (receipt->state) {
      case ReceiptState::kRunning:
        // After a stop or at the deadline no other sender is waited for, but one that has ended
        // meanwhile is concluded all the same.
        if (!FinishRunning(log, *receipt, work, !stopped, &kept)) {
          stopped = true;
          kept = true;
        }
        break;
      case ReceiptState::kEnded:
        if (receipt->bOutcomeSaid) {
          kept = !RetryFiling(log, *receipt, ledger);
        } else {
          SayOutcome(log, *receipt);
          kept = !FileReceipt(log, *receipt, ledger);
        }
        break;
      default:
        kept = !RetryFiling(log, *receipt, ledger);
        break;
    }
    if (kept) ledger.PutBack(*receipt);
  }
  if (stopped) return CarryResult::kStopped;
  return ledger.Carries(nPort) ? CarryResult::kSomeLeft : CarryResult::kNoneLeft;
}
