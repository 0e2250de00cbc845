// A program file read as data: its PE header and its import table (every DLL it names and every
// function it takes from each), for 32-bit and 64-bit programs alike, without loading it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// The fields of a program's PE header that say which Windows runs it and how.
struct PeHeader {
  bool valid = false;   // the file has a PE signature where its DOS header points
  WORD machine = 0;     // IMAGE_FILE_MACHINE_I386 for a 32-bit program
  WORD magic = 0;       // IMAGE_NT_OPTIONAL_HDR32_MAGIC for a 32-bit program
  WORD subsystem = 0;   // IMAGE_SUBSYSTEM_WINDOWS_GUI for a program without a console
};
PeHeader ReadPeHeader(const std::string& path);

// One function of the import table: by name, or by ordinal only (name empty).
struct ImportedFunction {
  std::string dll;   // as the table spells it, e.g. "KERNEL32.dll"
  std::string name;  // empty for an import by ordinal
  WORD ordinal = 0;  // only for an import by ordinal
};

struct ImportTable {
  bool valid = false;              // the whole table could be read
  std::string error;               // what could not be read, when not valid
  std::vector<std::string> dlls;   // in the table's order
  std::vector<ImportedFunction> functions;
  bool delayImports = false;       // the file also has a delay-load import table (not read)
};
ImportTable ReadImportTable(const std::string& path);

}  // namespace testing_support
