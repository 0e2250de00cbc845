// Where the two settings files lie: beside the executable, named from its path.
#pragma once

#include <windows.h>

#include <string>

// Full path of the running executable; empty when the system cannot give it.
std::string RunningExecutablePath();

// The server's settings file of an executable: the extension after the last backslash replaced
// by ".ini", or ".ini" appended when there is none (C:\Tools.2\server gives C:\Tools.2\server.ini).
// codePage says which bytes lead a double-byte character, so that a trail byte equal to '\' is
// not taken for a separator.
std::string IniPathForExecutable(const char* exePath, UINT codePage = CP_ACP);

// The folder of a file's path, with its separator: up to the last '\' or '/' (or after a drive
// "C:" when there is neither); empty for a bare name.
std::string FolderOfPath(const char* path, UINT codePage = CP_ACP);

// The sender's settings file "vintrawin.ini" in the executable's folder (FolderOfPath); a bare
// name gives "vintrawin.ini".
std::string SenderIniPathForExecutable(const char* exePath, UINT codePage = CP_ACP);

// The sender's settings file beside the running executable.
std::string SenderIniPath();
