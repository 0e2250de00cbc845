// Where package_tests finds the shop's archive and its unpacked contents (made by the test setup
// unpack-package.sh), and readers of what a shop gets: folder entries, a program's PE header.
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

// The fields of a program's PE header that say which Windows runs it and how.
struct PeHeader {
  bool valid = false;   // the file has a PE signature where its DOS header points
  WORD machine = 0;     // IMAGE_FILE_MACHINE_I386 for a 32-bit program
  WORD magic = 0;       // IMAGE_NT_OPTIONAL_HDR32_MAGIC for a 32-bit program
  WORD subsystem = 0;   // IMAGE_SUBSYSTEM_WINDOWS_GUI for a program without a console
};
PeHeader ReadPeHeader(const std::string& path);

}  // namespace package_files
