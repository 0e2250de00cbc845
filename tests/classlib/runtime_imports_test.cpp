// The runtime's GetTickCount64 answered by the class library: the system's, or the fallback from
// GetTickCount when the look-up fails; and no program that links the class library imports it.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "classlib/late_bound.h"
#include "classlib/runtime_imports.h"
#include "support/pe_file.h"
#include "support/test_support.h"

namespace {

using TickCountFunction = ULONGLONG(WINAPI*)();

class RuntimeImports : public ::testing::Test {
 protected:
  void TearDown() override { SetLateBoundRefusedForTests(false); }
};

TEST(TickCountWidening, CarriesEachWrapOfThe32BitCountIntoTheHighPart) {
  const struct {
    ULONGLONG last;
    DWORD now;
    ULONGLONG expected;
  } cases[] = {
      {0, 5, 5},
      {100, 100, 100},
      {100, 250, 250},
      {0xFFFFFFF0ull, 0x10, 0x100000010ull},          // wrapped once
      {0x100000010ull, 0x20, 0x100000020ull},         // after a wrap, on in the same round
      {0x1FFFFFFFFull, 0, 0x200000000ull},            // the second wrap, at zero
      {0x2000000FFull, 0xFFFFFFFF, 0x2FFFFFFFFull},   // the end of a round is not a wrap
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, WidenTickCount(c.last, c.now)) << std::hex << c.last << " then " << c.now;
  }
}

TEST_F(RuntimeImports, TakesTheSystemsTickCountWhereItHasOne) {
  const auto system = reinterpret_cast<TickCountFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64")));
  ASSERT_NE(nullptr, system) << "this system has GetTickCount64";
  const ULONGLONG before = system();
  const ULONGLONG got = TickCount64();
  const ULONGLONG after = system();
  EXPECT_LE(before, got);
  EXPECT_LE(got, after);
}

// Where the look-up fails (Windows XP), the count follows GetTickCount and never goes back,
// whichever thread asks.
TEST_F(RuntimeImports, FallsBackToGetTickCountWhenTheLookUpFails) {
  SetLateBoundRefusedForTests(true);
  const DWORD startTick = GetTickCount();
  const ULONGLONG start = TickCount64();
  EXPECT_LE(static_cast<DWORD>(start) - startTick, 100u);
  Sleep(200);
  const ULONGLONG later = TickCount64();
  const DWORD laterTick = GetTickCount();
  EXPECT_GE(later - start, 150u);
  EXPECT_LE(static_cast<DWORD>(laterTick - static_cast<DWORD>(later)), 100u);

  std::vector<std::thread> threads;
  std::vector<int> backwards(4, 0);
  for (int& count : backwards) {
    threads.emplace_back([&count] {
      ULONGLONG last = TickCount64();
      for (int i = 0; i < 20000; ++i) {
        const ULONGLONG now = TickCount64();
        if (now < last) ++count;
        last = now;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int count : backwards) EXPECT_EQ(0, count);
}

// The threads library times its waits with the import: a timed lock gives up after its time
// also when the import is the fallback.
TEST_F(RuntimeImports, ATimedWaitOfTheThreadsLibraryEndsWithTheFallback) {
  SetLateBoundRefusedForTests(true);
  std::timed_mutex held;
  held.lock();
  bool locked = true;
  DWORD waited = 0;
  std::thread other([&] {
    const DWORD start = GetTickCount();
    locked = held.try_lock_for(std::chrono::milliseconds(300));
    waited = GetTickCount() - start;
  });
  other.join();
  held.unlock();
  EXPECT_FALSE(locked);
  EXPECT_GE(waited, 250u);
  EXPECT_LT(waited, 5000u);
}

// The linker took the class library's slot, not the system's import: this program, which links
// the class library like the server, does not import GetTickCount64 (and still imports the
// rest of KERNEL32, so the table was read).
TEST_F(RuntimeImports, ThisProgramDoesNotImportGetTickCount64) {
  char path[MAX_PATH] = {};
  ASSERT_NE(0u, GetModuleFileNameA(nullptr, path, MAX_PATH));
  const testing_support::ImportTable table = testing_support::ReadImportTable(path);
  ASSERT_TRUE(table.valid) << table.error;
  bool tickCount = false;
  for (const auto& function : table.functions) {
    EXPECT_NE("GetTickCount64", function.name) << function.dll;
    if (function.name == "GetTickCount") tickCount = true;
  }
  EXPECT_TRUE(tickCount);
}

}  // namespace
