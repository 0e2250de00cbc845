// Filing a sent file into its folder's done\ or error\ subfolder without ever losing one.
#pragma once

#include <windows.h>

// Moves fullPath to base + subfolder + name. When that name is taken there, the file goes under
// the lowest free "stem (n).ext" (n from 2) instead, so an older receipt of the same name stays.
// Never deletes: false, with *pdwError set and the file where it was, when it cannot be moved.
bool FileAway(const char* fullPath, const char* base, const char* subfolder, const char* name, DWORD* pdwError);

// base + subfolder + name, with " (n)" before the name's extension when n is 2 or more; false
// when it would not fit in MAX_PATH characters.
bool FormatFilingTarget(char (&target)[MAX_PATH], const char* base, const char* subfolder, const char* name,
                        unsigned n);
