// The command-line switches "-hide" and "-start", and the arguments they are read from.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The commands the switches ask for, in the order of the arguments: IDOK (Hide) for "-hide",
// ID_START for "-start", each argument compared whole without regard to case; every other
// argument asks for nothing.
std::vector<UINT> SwitchCommands(const std::vector<std::string>& arguments);

// The arguments after the program name, as the runtime library split the command line.
std::vector<std::string> ProcessArguments();
