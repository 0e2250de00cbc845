// The switches: compared whole and without case (multibyte aware), in argument order.
#include "ui/command_line.h"

#include <cstdlib>

#include "classlib/cstring.h"
#include "res/resource.h"

// Maps program arguments to command identifiers, keeping repeats: "-start -hide -start" yields
// ID_START, IDOK, ID_START.
std::vector<UINT> SwitchCommands(const std::vector<std::string>& arguments) {
  std::vector<UINT> commands;
  for (const std::string& argument : arguments) {
    const CString text(argument);
    if (text.CompareNoCase("-hide") == 0) commands.push_back(IDOK);
    if (text.CompareNoCase("-start") == 0) commands.push_back(ID_START);
  }
  return commands;
}

std::vector<std::string> ProcessArguments() {
  std::vector<std::string> arguments;
  // Index 0 is the program name; a null entry becomes an empty string, since std::string cannot be
  // built from null.
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i] ? __argv[i] : "");
  return arguments;
}
