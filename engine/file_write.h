// FileWriteFn: how a file of the engine's own (the journal, the log file) writes its bytes, so a
// test can stand a disk that refuses them (full, gone) in.
#pragma once

#include <windows.h>

using FileWriteFn = BOOL(WINAPI*)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
