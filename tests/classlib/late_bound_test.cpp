// Functions found at run time: found, missing, loaded from the system folder, kept, and refused by the seam.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "classlib/late_bound.h"

namespace {

using TickCount = DWORD(WINAPI*)();

// Looks the function up without the class under test, as the answer to compare with. A handle is
// enough because kernel32 is loaded in every Windows process.
FARPROC KernelExport(const char* name) { return GetProcAddress(GetModuleHandleA("kernel32.dll"), name); }

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so a char above 127 must pass
  // through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class LateBound : public ::testing::Test {
 protected:
  // The seam is a global switch. Lifting it here keeps a test that stops at a failed ASSERT from
  // refusing look-ups in the next one.
  void TearDown() override { SetLateBoundRefusedForTests(false); }
};

TEST_F(LateBound, FindsASystemFunctionAndCallsIt) {
  const CLateBound<TickCount> tick("kernel32.dll", "GetTickCount");
  const TickCount found = tick.Get();
  ASSERT_NE(nullptr, found);
  // The two pointers have different function types, so they are compared as plain addresses.
  EXPECT_EQ(reinterpret_cast<void*>(KernelExport("GetTickCount")), reinterpret_cast<void*>(found));
  const DWORD before = GetTickCount();
  const DWORD got = found();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
  // 32.
  EXPECT_LE(got - before, 1000u);
}

TEST_F(LateBound, AnswersMissingForAFunctionOrALibraryTheSystemLacks) {
  // A loaded library without the function, a library that does not exist, and an empty function
  // name.
  const struct {
    const char* dll;
    const char* name;
  } cases[] = {
      {"kernel32.dll", "NoSuchFunctionInThisKernel"},
      {"no-such-library-anywhere.dll", "GetTickCount"},
      {"kernel32.dll", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dll) + "!" + c.name);
    const CLateBoundProc proc(c.dll, c.name);
    EXPECT_EQ(nullptr, proc.Get());
    // The second call checks that a missing answer stays missing when the same object is asked
    // again.
    EXPECT_EQ(nullptr, proc.Get()) << "asked again";
    EXPECT_EQ(nullptr, FindSystemProc(c.dll, c.name));
  }
}

// A DLL the process has not loaded is loaded from the system folder, not from the program's.
TEST_F(LateBound, LoadsADllNotYetLoadedFromTheSystemFolder) {
  const char* dll = "msacm32.dll";
  // A precondition: with the DLL already in the process, the test would say nothing about where it
  // is loaded from.
  ASSERT_EQ(nullptr, GetModuleHandleA(dll)) << "pick a DLL this test program has not loaded";
  const CLateBoundProc proc(dll, "acmGetVersion");
  ASSERT_NE(nullptr, proc.Get());
  HMODULE loaded = GetModuleHandleA(dll);
  ASSERT_NE(nullptr, loaded);
  char path[MAX_PATH] = {}, system[MAX_PATH] = {};
  ASSERT_NE(0u, GetModuleFileNameA(loaded, path, MAX_PATH));
  ASSERT_NE(0u, GetSystemDirectoryA(system, MAX_PATH));
  // Both paths are lowered first, because Windows may report the same folder or file name in
  // different case.
  EXPECT_EQ(Lower(std::string(system) + "\\" + dll), Lower(path));
}

TEST_F(LateBound, SeamRefusesEveryLookUpAndLiftingItGivesTheFunctionBack) {
  const CLateBound<TickCount> tick("kernel32.dll", "GetTickCount");
  ASSERT_NE(nullptr, tick.Get());  // found and kept before the seam
  SetLateBoundRefusedForTests(true);
  EXPECT_TRUE(LateBoundRefusedForTests());
  EXPECT_EQ(nullptr, tick.Get()) << "a kept answer is refused too";
  // The direct look-up must be refused as well, not just the object that keeps its answer.
  EXPECT_EQ(nullptr, FindSystemProc("kernel32.dll", "GetTickCount"));
  SetLateBoundRefusedForTests(false);
  EXPECT_EQ(reinterpret_cast<void*>(KernelExport("GetTickCount")), reinterpret_cast<void*>(tick.Get()));
}

// A look-up refused by the seam is not kept as "missing".
TEST_F(LateBound, AnswerRefusedByTheSeamIsNotKept) {
  const CLateBound<TickCount> tick("kernel32.dll", "GetTickCount");
  // Here the seam is set before the first Get, so the object has no earlier answer to fall back on
  // when the seam is lifted.
  SetLateBoundRefusedForTests(true);
  ASSERT_EQ(nullptr, tick.Get());
  SetLateBoundRefusedForTests(false);
  EXPECT_NE(nullptr, tick.Get());
}

TEST_F(LateBound, ThreadsAskingAtOnceAllGetTheFunction) {
  const CLateBoundProc proc("kernel32.dll", "GetTickCount");
  const FARPROC expected = KernelExport("GetTickCount");
  // Holds the threads back until all eight exist, so that their first calls to Get come as close
  // together as possible.
  std::atomic<bool> go{false};
  // Threads count their mismatches, and the one assertion is made after they have finished.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      while (!go.load()) Sleep(0);
      if (proc.Get() != expected) ++wrong;
    });
  }
  go.store(true);
  // Joining comes before the count is read, and before the locals the threads hold by reference go
  // out of scope.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, wrong.load());
}

}  // namespace
