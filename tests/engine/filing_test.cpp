// Filing: a taken name gets the lowest free number; a move that fails leaves the file.
#include <gtest/gtest.h>

#include <string>

#include "engine/file_names.h"
#include "engine/filing.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// Checks how a filed receipt gets its name and how it is moved: FormatFilingTarget is tried on
// names alone, FileAway on real files in a temporary folder. W and FileAwayA widen the narrow
// strings of the tests, so cases and file helpers can share plain literals. The move tests look at
// the source as well as the target, since a refused move must leave both as they were.
std::wstring W(const std::string& text) { return WideFromAnsi(text); }

bool FileAwayA(const std::string& full, const std::string& base, const char* subfolder, const std::string& name,
               DWORD* error) {
  return FileAway(W(full), W(base), W(subfolder), W(name), error);
}

}  // namespace

TEST(FilingTarget, PutsTheNumberBeforeTheExtension) {
  struct Case {
    const char* name;
    unsigned n;
    const char* expected;
  };
  // Number 1 stands for the plain name. From 2 on the number goes before the last dot, so
  // "x.tar.gz" becomes "x.tar (3).gz"; a leading dot starts no extension, so ".receipt" gets it at
  // the end.
  const Case cases[] = {
      {"a.txt", 1, "C:\\in\\done\\a.txt"},
      {"a.txt", 2, "C:\\in\\done\\a (2).txt"},
      {"x.tar.gz", 3, "C:\\in\\done\\x.tar (3).gz"},
      {"noext", 12, "C:\\in\\done\\noext (12)"},
      {".receipt", 2, "C:\\in\\done\\.receipt (2)"},
  };
  for (const Case& c : cases) {
    std::wstring target;
    ASSERT_TRUE(FormatFilingTarget(&target, L"C:\\in\\", L"done\\", W(c.name), c.n));
    EXPECT_EQ(W(c.expected), target);
  }
  std::wstring target;
  // The folder parts take 6 and 5 characters and the name 245, 256 in all. " (2)" makes that 260,
  // which leaves no room for the terminator within MAX_PATH.
  const std::wstring name(MAX_PATH - 15, L'n');
  EXPECT_TRUE(FormatFilingTarget(&target, L"C:\\in\\", L"done\\", name, 1));
  EXPECT_FALSE(FormatFilingTarget(&target, L"C:\\in\\", L"done\\", name, 2));
}

TEST(FileAway, MovesIntoTheSubfolder) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryA((dir / "done").c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(dir / "a.txt", "receipt"));
  DWORD error = 0;
  EXPECT_TRUE(FileAwayA(dir / "a.txt", dir.Path(), "done\\", "a.txt", &error));
  EXPECT_EQ("receipt", ReadTextFile(dir / "done\\a.txt"));
  EXPECT_FALSE(FileExists(dir / "a.txt"));
}

TEST(FileAway, TakesTheLowestFreeNumberAmongManyCopies) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryA((dir / "error").c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(dir / "error\\r.txt", "1"));
  // With the plain name standing for 1, numbers 1 to 40 are now taken and 41 is the lowest free
  // one.
  for (int n = 2; n <= 40; ++n) ASSERT_TRUE(WriteTextFile(dir / ("error\\r (" + std::to_string(n) + ").txt"), "old"));
  ASSERT_TRUE(WriteTextFile(dir / "r.txt", "newest"));
  DWORD error = 0;
  EXPECT_TRUE(FileAwayA(dir / "r.txt", dir.Path(), "error\\", "r.txt", &error));
  EXPECT_EQ("newest", ReadTextFile(dir / "error\\r (41).txt"));
  EXPECT_EQ("1", ReadTextFile(dir / "error\\r.txt"));
  EXPECT_EQ(41u, ListFiles(dir / "error").size());
}

TEST(FileAway, AFailedMoveLeavesTheFileAndSaysWhy) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir / "a.txt", "receipt"));
  DWORD error = 0;
  // The "done" folder does not exist yet, and FileAway does not create it: the move fails with the
  // system's own error.
  EXPECT_FALSE(FileAwayA(dir / "a.txt", dir.Path(), "done\\", "a.txt", &error));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), error);
  EXPECT_EQ("receipt", ReadTextFile(dir / "a.txt"));

  // A name taken and no numbered name that fits: refused, the file stays.
  const std::string name = std::string(MAX_PATH - dir.Path().size() - 11, 'n') + ".t";
  ASSERT_TRUE(CreateDirectoryA((dir / "done").c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(dir / name, "receipt"));
  // The older copy takes the plain name, whose full path is 256 characters long. Any number adds
  // at least four more, so no other name fits.
  ASSERT_TRUE(WriteTextFile(dir / ("done\\" + name), "older"));
  EXPECT_FALSE(FileAwayA(dir / name, dir.Path(), "done\\", name, &error));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), error);
  EXPECT_EQ("receipt", ReadTextFile(dir / name));
  EXPECT_EQ("older", ReadTextFile(dir / ("done\\" + name)));
}
