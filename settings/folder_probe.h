// Whether a folder can really be written: the settings and the receipt journal live in the
// server's folder, and a folder the user may not write keeps neither.
#pragma once

#include <windows.h>

#include <string>

// Creates a hidden temporary file in folder (which ends in its separator; empty is the current
// folder) and removes it again at once. ERROR_SUCCESS when the file could be made; the system's
// error otherwise (ERROR_ACCESS_DENIED under Program Files for a user without rights there).
DWORD ProbeFolderWrite(const std::string& folder);
