// Look-ups of system functions by name, kept once found, with a seam that refuses them all.
#include "classlib/late_bound.h"

#include <string>

namespace {

std::atomic<bool> g_refused{false};

}  // namespace

void SetLateBoundRefusedForTests(bool refused) { g_refused.store(refused); }

bool LateBoundRefusedForTests() { return g_refused.load(); }

FARPROC FindSystemProc(const char* dll, const char* name) {
  if (LateBoundRefusedForTests()) return nullptr;
  HMODULE module = GetModuleHandleA(dll);
  if (!module) {
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    module = LoadLibraryA((std::string(folder, length) + "\\" + dll).c_str());
    if (!module) return nullptr;
  }
  return GetProcAddress(module, name);
}

FARPROC CLateBoundProc::Get() const {
  if (LateBoundRefusedForTests()) return nullptr;
  if (m_looked.load(std::memory_order_acquire)) return m_proc.load(std::memory_order_relaxed);
  // Two threads asking at once both look it up and keep the same answer.
  const FARPROC proc = FindSystemProc(m_dll, m_name);
  // The seam may have been set while this looked: keep nothing then, so it is asked again.
  if (LateBoundRefusedForTests()) return nullptr;
  m_proc.store(proc, std::memory_order_relaxed);
  m_looked.store(true, std::memory_order_release);
  return proc;
}
