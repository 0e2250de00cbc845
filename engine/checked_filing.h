// Filing a printed receipt in one step with the look that tells whether it is still the file that
// was printed: nobody can rewrite it between the look and the move.
#pragma once

#include <windows.h>

#include <string>

#include "engine/file_identity.h"

enum class FiledAs {
  kInBin,        // the same file: moved into its bin
  kChanged,      // another file by now (rewritten, or written by the sender itself)
  kGone,         // positively gone: its folder is there without it
  kNotFiled,     // it could not be looked at or moved now; *pdwError says why
};

// What a file that changed since it was sent is.
enum class ChangeMeans {
  // Nobody knows which content the printer got: it goes to error\ (kChanged), never sent again.
  kMayHavePrinted,
  // It was seen unchanged after its print already: the new content is a new receipt and stays
  // where it is to be sent (kChanged, not moved).
  kNewReceipt,
};

// Opens the file to move it while nobody may write it (readers may), compares what it is now with
// `sent` (its identity when it was sent; the volume taken as given) and moves it through that very
// handle into bin, or a changed file into error\ as `change` says, under the lowest free name.
// *pbLooked: the comparison was made (and found the file unchanged, unless kChanged).
FiledAs FileIfUnchanged(const std::wstring& base, const std::wstring& name, const wchar_t* bin,
                        const FileIdentity& sent, ChangeMeans change, bool* pbLooked, DWORD* pdwError);
