// ClaimIfReady: an open that keeps writers out, identity, claim under the open.
#include "engine/receipt_claim.h"

#include "engine/receipt_ledger.h"

Readiness ClaimIfReady(ReceiptFile& file, CWorkerState& state, Receipt** claimed, DWORD* pdwError,
                       ListedVolume* listed) {
  *claimed = nullptr;
  *pdwError = ERROR_SUCCESS;
  const std::wstring path = file.FullPath();
  // Writers are kept out while the identity is read, readers are not: this receipt's own sender
  // may be opening it right now (a pass of a new worker while a handed-over print runs), and an
  // open that refused it made the sender find no file.
  CHandle open(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
  file.identity = FileIdentity();
  // What cannot be looked at (held by a writer, gone since the search, refused) is not sent: only
  // a file whose identity is known can be told from a rewrite after its print.
  const bool onKnownVolume = listed && listed->bKnown;
  const bool read = open && (onKnownVolume ? ReadIdentityOnVolume(open.Get(), listed->dwSerial, &file.identity)
                                           : ReadIdentity(open.Get(), &file.identity));
  if (!read) {
    *pdwError = GetLastError();
    if (*pdwError == ERROR_SHARING_VIOLATION) return Readiness::kHeld;
    if (*pdwError == ERROR_FILE_NOT_FOUND || *pdwError == ERROR_PATH_NOT_FOUND) return Readiness::kGone;
    return Readiness::kUnreadable;
  }
  if (listed) *listed = {true, file.identity.dwVolume};
  *claimed = state.Ledger().Claim(file, ReceiptKey(file.identity, path), state.Owner());
  return *claimed ? Readiness::kReady : Readiness::kClaimed;
}
