// System functions newer than the oldest Windows the server runs on (XP SP3), or in a DLL that is
// loaded only when first used, found at run time.
#pragma once

#include <windows.h>

#include <atomic>

// A function the program calls only where the system has it. The program must start on every
// supported Windows, so such a function is never imported: it is looked up by name the first time
// it is asked for, and the answer (found or missing) is kept. Get() gives null where the system
// lacks it, and the caller takes its fallback:
//
//   static const CLateBound<BOOL(WINAPI*)(HANDLE)> cancelIo("kernel32.dll", "CancelSynchronousIo");
//   if (auto cancel = cancelIo.Get()) cancel(thread); else /* the fallback */;
//
// dll and name must live as long as the object (literals). Any thread may call Get().
class CLateBoundProc {
 public:
  constexpr CLateBoundProc(const char* dll, const char* name) : m_dll(dll), m_name(name) {}
  CLateBoundProc(const CLateBoundProc&) = delete;
  CLateBoundProc& operator=(const CLateBoundProc&) = delete;

  // The function's address; null when the system lacks the DLL or the function, or while the
  // test seam refuses every look-up.
  FARPROC Get() const;

 private:
  const char* m_dll;
  const char* m_name;
  mutable std::atomic<FARPROC> m_proc{nullptr};
  mutable std::atomic<bool> m_looked{false};
};

// The same with the function's pointer type, e.g. CLateBound<ULONGLONG(WINAPI*)()>.
template <class Function>
class CLateBound {
 public:
  constexpr CLateBound(const char* dll, const char* name) : m_proc(dll, name) {}

  Function Get() const {
    // Through void(*)(), which the compiler lets stand for any function type.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(m_proc.Get()));
  }

 private:
  CLateBoundProc m_proc;
};

// Finds a function without keeping the answer: the DLL as loaded in the process, or else loaded
// from the system folder (never from the program's folder, where a planted copy could lie, and
// never unloaded again). Null when missing or refused.
FARPROC FindSystemProc(const char* dll, const char* name);

// Test seam: while refused, every look-up answers "missing", so a test exercises each fallback on
// a system that has the function. What was found before is kept for when the seam is lifted.
void SetLateBoundRefusedForTests(bool refused);
bool LateBoundRefusedForTests();
