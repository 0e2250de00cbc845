// The system functions that Windows XP SP3 (NT 5.1), the oldest Windows the server runs on, does
// not have, and the check of a program's import table against them.
#pragma once

#include <string>
#include <vector>

#include "support/pe_file.h"

namespace package_files {

// One function (or a family, or a whole DLL) that came after XP. dll and name may hold '*', which
// stands for any run of characters; the DLL is matched without regard to case, the name exactly.
struct NewerFunction {
  const char* dll;
  const char* name;
  const char* since;  // the first Windows that has it
};

// The list, with where each fact comes from (newer_than_xp.cpp).
const std::vector<NewerFunction>& NewerThanXp();

// '*' matches any run of characters, also none; everything else matches itself.
bool MatchesPattern(const std::string& pattern, const std::string& text, bool ignoreCase);

// An import that Windows XP cannot give, with the entry of the list that names it.
struct MissingOnXp {
  testing_support::ImportedFunction function;
  NewerFunction entry;
};

// Every import of the table that the list names.
std::vector<MissingOnXp> ImportsMissingOnXp(const testing_support::ImportTable& table);

// "KERNEL32.dll!GetTickCount64 (Windows Vista)", one per line.
std::string Describe(const std::vector<MissingOnXp>& missing);

}  // namespace package_files
