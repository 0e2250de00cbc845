// A scan path (one ";"-separated piece of a job's paths): its base folder and search pattern.
#pragma once

#include <windows.h>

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
