// A scan path (one ";"-separated piece of a job's paths): its base folder and search pattern.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The pieces of a paths text split at ";": empty pieces skipped, the others not trimmed.
std::vector<std::string> SplitPaths(const char* paths);

// The last '\' or '/' of text, read character by character in the ANSI code page, so the trail
// byte of a double-byte character never counts; nullptr when there is none.
const char* FindLastSeparator(const char* text);

// A path whose last component holds '*' or '?' (double-byte aware) is a pattern.
bool IsWildcardPath(const char* scanPath);

// Base folder and search pattern of a scan path:
//   pattern C:\in\*.txt -> base C:\in\, search C:\in\*.txt; *.txt -> base "" (current directory);
//   C:*.txt -> base C:; folder C:\in or C:\in\ -> base C:\in\, search C:\in\*.*; D:/out/ stays D:/out/.
// False when either would not fit in MAX_PATH characters.
bool SplitScanPath(const char* scanPath, char (&base)[MAX_PATH], char (&search)[MAX_PATH]);

// A relative scan path ("in", "*.txt", "tills\\one") taken against a folder (ending in a
// separator); one with a drive or starting at a root stays as it is.
std::string ResolveScanPath(const std::string& scanPath, const std::string& folder);

// The folder a scan path lists, the one place that says it for the workers, the folder watch and
// the port dialog: its base folder ("C:\in\" for C:\in, C:\in\ and C:\in\*.txt; "C:" for
// C:*.txt; "" for *.txt, the server's current directory). False for a path too long to list.
bool ScanPathFolder(const std::string& scanPath, std::string* folder);
