// What a worker remembers of files it has not taken yet: their quiet time and how long they
// have been held open.
#include <gtest/gtest.h>

#include <vector>

#include "engine/file_looks.h"

namespace {

// Looks at one file in turn: the size and last write the listing shows, and the tick of the look.
struct LookAt {
  ULONGLONG size;
  ULONGLONG lastWrite;
  DWORD now;
  bool quiet;  // taken then
};

}  // namespace

TEST(FileLooks, AFileIsQuietOnceItsSizeAndLastWriteStayForTheQuietTime) {
  const struct {
    const char* what;
    std::vector<LookAt> looks;
  } cases[] = {
      {"left alone", {{10, 1, 1000, false}, {10, 1, 1200, false}, {10, 1, 1300, true}}},
      {"appended to in steps", {{5, 1, 1000, false}, {9, 1, 1200, false}, {14, 2, 1400, false}, {14, 2, 1600, false},
                                {14, 2, 1700, true}}},
      // FAT keeps last writes to two seconds: the size still tells an append.
      {"appended within one FAT time", {{5, 7, 1000, false}, {9, 7, 1350, false}, {9, 7, 1650, true}}},
      {"rewritten to the same size", {{9, 1, 1000, false}, {9, 2, 1350, false}, {9, 2, 1650, true}}},
      {"across the tick count's wrap", {{9, 1, 0xFFFFFF00u, false}, {9, 1, 0x00000030u, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFileLooks looks;
    looks.SetQuietMs(300);
    for (const LookAt& look : c.looks) {
      EXPECT_EQ(look.quiet, looks.IsQuiet(L"C:\\in\\a.txt", look.size, look.lastWrite, look.now)) << look.now;
    }
  }
  CFileLooks atOnce;
  EXPECT_TRUE(atOnce.IsQuiet(L"C:\\in\\a.txt", 1, 1, 1000));
  EXPECT_EQ(0u, atOnce.Count());
}

TEST(FileLooks, AFileHeldTooLongIsSaidOnceAndItsTakingToo) {
  CFileLooks looks;
  looks.SetHeldTooLongMs(60000);
  EXPECT_FALSE(looks.HeldTooLong(L"a", 1000));
  EXPECT_FALSE(looks.HeldTooLong(L"a", 60999));
  EXPECT_TRUE(looks.HeldTooLong(L"a", 61000));
  EXPECT_FALSE(looks.HeldTooLong(L"a", 90000));
  EXPECT_FALSE(looks.HeldTooLong(L"b", 90000));
  EXPECT_TRUE(looks.Taken(L"a"));
  EXPECT_FALSE(looks.Taken(L"b"));
  EXPECT_FALSE(looks.Taken(L"c"));
  // A file seen once and then no more is forgotten after a while.
  looks.HeldTooLong(L"d", 100000);
  looks.Prune(100000 + 9 * 60 * 1000);
  EXPECT_EQ(1u, looks.Count());
  looks.Prune(100000 + 11 * 60 * 1000);
  EXPECT_EQ(0u, looks.Count());
}
