// Where package_tests finds the shop's archive and its unpacked contents (made by the test setup
// unpack-package.sh), and a reader of folder entries.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace package_files {

// The folder the test setup wrote the archive into, with a trailing backslash.
std::string ArchiveDir();
// The folder the archive was unzipped into, with a trailing backslash.
std::string UnpackedDir();

// Names of every entry directly in a folder, files and folders alike, sorted; folders end in '\'.
std::vector<std::string> ListEntries(const std::string& dir);

}  // namespace package_files
