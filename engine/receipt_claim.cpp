// ClaimIfReady: exclusive open, identity, claim under the open.
#include "engine/receipt_claim.h"

#include "engine/receipt_ledger.h"

Readiness ClaimIfReady(ReceiptFile& file, CWorkerState& state, Receipt** claimed) {
  *claimed = nullptr;
  const std::wstring path = file.FullPath();
  CHandle open(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  file.identity = FileIdentity();
  if (open) {
    ReadIdentity(open.Get(), &file.identity);
  } else {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return Readiness::kBusy;
    }
  }
  *claimed = state.Ledger().Claim(file, ReceiptKey(file.identity, path), state.Owner());
  return *claimed ? Readiness::kReady : Readiness::kClaimed;
}
