// Accounting of receipts after a run: where each tagged receipt ended and how often it was sent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace reliability {

enum class Place { Watched, Done, Error };

struct FoundReceipt {
  std::wstring path;
  Place place;
};

// Every receipt file (by its "#id" tag) in each watched folder and its done\ and error\ folders.
// Reads with the wide API, so names the ANSI code page cannot hold are found as well.
std::map<std::string, std::vector<FoundReceipt>> FindReceipts(const std::vector<std::string>& watchedFolders);

// Names of the plain files directly in a folder whose names are not plain ASCII.
std::vector<std::wstring> NonAsciiNames(const std::string& folder);

// How often the sender stand-in ran for each id tag (runs without a tag under "").
std::map<std::string, std::vector<testing_support::SenderRun>> RunsById(const std::string& senderDir);

}  // namespace reliability
