// A program that imports three functions Windows XP lacks, one of them from the C runtime: built
// only for the test of the import check (tests/package/imports_test.cpp), never run.
#include <windows.h>

#include <cstddef>

extern "C" {
__declspec(dllimport) ULONGLONG WINAPI GetTickCount64();
__declspec(dllimport) void WINAPI InitializeSRWLock(void* lock);
__declspec(dllimport) int __cdecl strcpy_s(char* target, size_t room, const char* source);
}

int main() {
  void* lock = nullptr;
  InitializeSRWLock(&lock);
  char text[8];
  strcpy_s(text, sizeof(text), "xp");
  return static_cast<int>(GetTickCount64() & 1) + text[0];
}
