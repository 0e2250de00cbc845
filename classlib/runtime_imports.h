// System functions that the static C++ runtime imports but the oldest supported Windows lacks.
#pragma once

#include <windows.h>

// The threads library under the C++ runtime (winpthreads, which the runtime's own locks and
// exception handling use) imports GetTickCount64, which Windows XP does not have: a program that
// imports it does not start there. runtime_imports.cpp defines the import's address slot itself,
// and every program that links the class library takes that slot instead of the system's import
// (CMake forces the linker to it): the slot calls the system's GetTickCount64 where there is one,
// found at run time, and TickCount64Fallback where not.

// The import as the runtime calls it: the system's function or the fallback.
ULONGLONG TickCount64();

// GetTickCount64 from GetTickCount: milliseconds since the first call's tick, widened to 64 bits
// across each wrap of the 32-bit count, provided it is called at least once in 49 days. Monotonic
// across threads.
ULONGLONG TickCount64Fallback();

// The widening itself: the 64-bit count after `last` that has `now` as its low 32 bits. A low
// part below the last one means that the 32-bit count wrapped once in between.
ULONGLONG WidenTickCount(ULONGLONG last, DWORD now);
