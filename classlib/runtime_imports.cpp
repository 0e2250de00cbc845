// The C++ runtime's GetTickCount64 import, answered here: the system's where it has one, else
// a fallback, so that the program's import table names only what Windows XP has.
#include "classlib/runtime_imports.h"

#include <atomic>

#include "classlib/late_bound.h"

namespace {

// 0: nothing counted yet. The first call starts the count at that call's tick.
std::atomic<ULONGLONG> g_lastTick{0};

using TickCountFunction = ULONGLONG(WINAPI*)();

const CLateBound<TickCountFunction> g_systemTickCount64("kernel32.dll", "GetTickCount64");

ULONGLONG WINAPI TickCount64Slot() { return TickCount64(); }

}  // namespace

// The import's address slot under the name the linker gives a dllimport of GetTickCount64
// (with the 32-bit calling convention's decoration there). Defined here, it is the one the
// runtime's calls go through; CMake names it to the linker, so this file is always linked.
#ifdef _WIN64
#define FS_TICK_COUNT64_IMPORT "__imp_GetTickCount64"
#else
#define FS_TICK_COUNT64_IMPORT "__imp__GetTickCount64@0"
#endif
extern "C" {
extern const TickCountFunction g_tickCount64Import __asm__(FS_TICK_COUNT64_IMPORT);
const TickCountFunction g_tickCount64Import __asm__(FS_TICK_COUNT64_IMPORT) = &TickCount64Slot;
}

ULONGLONG WidenTickCount(ULONGLONG last, DWORD now) {
  ULONGLONG value = (last & ~0xFFFFFFFFull) | now;
  if (now < static_cast<DWORD>(last)) value += 0x100000000ull;
  return value;
}

ULONGLONG TickCount64Fallback() {
  ULONGLONG last = g_lastTick.load();
  for (;;) {
    // Read after the count it is compared with, so no thread stores an older tick than another's.
    const DWORD now = GetTickCount();
    const ULONGLONG value = last == 0 ? now : WidenTickCount(last, now);
    if (g_lastTick.compare_exchange_weak(last, value)) return value;
  }
}

ULONGLONG TickCount64() {
  if (const TickCountFunction function = g_systemTickCount64.Get()) return function();
  return TickCount64Fallback();
}
