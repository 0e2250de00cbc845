// Filing a sent file into its folder's done\ or error\ subfolder without ever losing one.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Moves fullPath to base + subfolder + name. When that name is taken there, the file goes under
// the lowest free "stem (n).ext" (n from 2) instead, so an older receipt of the same name stays.
// Never deletes: false, with *pdwError set and the file where it was, when it cannot be moved. A
// file another program holds for a moment is tried again for two seconds first.
// Wide names, so a name the code page cannot hold is filed as it is.
bool FileAway(const std::wstring& fullPath, const std::wstring& base, const std::wstring& subfolder,
              const std::wstring& name, DWORD* pdwError);

// The highest number under which name is filed in base + subfolder, assuming copies are numbered
// from 2 up without gaps: 1 for the plain name alone, 0 when neither it nor a copy is there. Found
// in a few probes, also among thousands of copies.
unsigned LastFiledNumber(const std::wstring& base, const std::wstring& subfolder, const std::wstring& name);

// base + subfolder + name, with " (n)" before the name's extension when n is 2 or more; false
// when it would not fit in MAX_PATH characters.
bool FormatFilingTarget(std::wstring* target, const std::wstring& base, const std::wstring& subfolder,
                        const std::wstring& name, unsigned n);

// Moves a file under base + subfolder + name, or the lowest free numbered name when that is
// taken, with `move`, which moves it to a target path and gives ERROR_SUCCESS or why not. A
// sharing violation (a program that looks at the file for a moment) is tried again for two seconds.
using MoveFn = std::function<DWORD(const std::wstring& target)>;
bool MoveUnderFreeName(const MoveFn& move, const std::wstring& base, const std::wstring& subfolder,
                       const std::wstring& name, DWORD* pdwError);
