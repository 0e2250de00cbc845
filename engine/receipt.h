// Receipt: one receipt as the engine keeps it from its claim until it is filed: where it lies,
// what became of its send, and who works on it now.
#pragma once

#include <windows.h>

#include <string>

#include "engine/file_identity.h"
#include "classlib/scoped_handle.h"

// Where a receipt lies and how the sender is given it.
struct ReceiptFile {
  int nPort = 0;
  std::string strSent;    // the path the sender is given: the long name, or the short one when
                          // only that fits the code page
  std::wstring wstrBase;  // base folder, ending in a separator or empty (current directory)
  std::wstring wstrName;  // the long name within the base folder
  FileIdentity identity;  // when it was found ready; a file that differs is another receipt

  std::wstring FullPath() const { return wstrBase + wstrName; }
};

enum class ReceiptState {
  kClaimed,      // found ready and claimed; nothing is recorded on the disk yet
  kSent,         // its send is on the disk; the sender is being started
  kRunning,      // the sender runs
  kEnded,        // the sender ended with dwCode; not filed yet
  kUnfiled,      // its outcome is said, but it could not be moved into its bin yet
  kInterrupted,  // the server ended during its print: it may have printed
};

struct Receipt {
  unsigned nId = 0;  // its number in the journal too
  ReceiptFile file;
  std::string strKey;  // the claim: the file's identity on its volume
  ReceiptState state = ReceiptState::kClaimed;
  // The sender, once started: its process while this process can wait for it, and what tells it
  // from a later process of the same id.
  CHandle hProcess;
  DWORD dwPid = 0;
  ULONGLONG nSenderStarted = 0;  // FILETIME of its creation
  // Once ended: its exit code as the sender runner gives it, and the bin it goes into.
  DWORD dwCode = 0;
  DWORD dwSysError = 0;
  const wchar_t* pszBin = L"error\\";
  bool bOutcomeSaid = false;      // its outcome's lines (or "Print interrupted") are in the log
  bool bStillSendingSaid = false;  // a sender handed over: "Still sending file" is in the log
  bool bJournaled = false;  // its send is in the journal: the journal closes it when it is filed
  // Seen unchanged after its print: a later change is a new receipt under the old name.
  bool bSameAfterPrint = false;
  // Interrupted for all anyone knows: older than a journal that could not be read.
  bool bJournalUnreadable = false;

  // Kept by the ledger: who works on it now (null: nobody, it waits to be taken), and whether
  // its claim was taken back from a worker left behind before it was sent.
  const void* pOwner = nullptr;
  bool bRevoked = false;
};

// The claim key of a file: its id on its volume, so that two spellings of one path (a mapped
// drive and its share, a short name) are one key; its full path, upper case, where the file
// system gives no id.
std::string ReceiptKey(const FileIdentity& identity, const std::wstring& fullPath);
