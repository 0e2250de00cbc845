// Scan paths: base folder and search pattern of every form a job's paths may hold.
#include <gtest/gtest.h>

#include <string>

#include "engine/scan_path.h"

TEST(ScanPath, GivesTheBaseFolderAndSearchPatternOfEachForm) {
  struct Case {
    const char* scanPath;
    const char* base;
    const char* search;
  };
  // A path with no wildcard is taken as a folder: it gets a backslash unless it already ends in
  // either separator, then "*.*". So "D:/out" becomes "D:/out\", with mixed separators. A wildcard
  // path is cut after its last separator, or after the drive colon as in "C:*.txt".
  const Case cases[] = {
      {"C:\\in", "C:\\in\\", "C:\\in\\*.*"},
      {"C:\\in\\", "C:\\in\\", "C:\\in\\*.*"},
      {"D:/out/", "D:/out/", "D:/out/*.*"},
      {"D:/out", "D:/out\\", "D:/out\\*.*"},
      {"C:\\in\\*.txt", "C:\\in\\", "C:\\in\\*.txt"},
      {"C:/in/r??.txt", "C:/in/", "C:/in/r??.txt"},
      {"*.txt", "", "*.txt"},
      {"C:*.txt", "C:", "C:*.txt"},
      {"\\\\server\\share\\in", "\\\\server\\share\\in\\", "\\\\server\\share\\in\\*.*"},
      {"relative\\sub", "relative\\sub\\", "relative\\sub\\*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scanPath);
    // Filled beforehand so that the empty base of "*.txt" has to be written by the call.
    char base[MAX_PATH] = "x";
    char search[MAX_PATH] = "x";
    ASSERT_TRUE(SplitScanPath(c.scanPath, base, search));
    EXPECT_STREQ(c.base, base);
    EXPECT_STREQ(c.search, search);
    // The folder the worker lists is the one the watch and the port dialog see.
    std::string folder = "x";
    ASSERT_TRUE(ScanPathFolder(c.scanPath, &folder));
    EXPECT_EQ(c.base, folder);
  }
}

TEST(ScanPath, APathThatWouldNotFitIsRefused) {
  char base[MAX_PATH];
  char search[MAX_PATH];
  // The folder plus "\*.*" must fit as well as the folder.
  EXPECT_TRUE(SplitScanPath(std::string(MAX_PATH - 5, 'f').c_str(), base, search));
  // With MAX_PATH at 260, 255 letters plus the four of "\*.*" and the terminator fill the buffer
  // exactly; 256 letters would need 261.
  EXPECT_FALSE(SplitScanPath(std::string(MAX_PATH - 4, 'f').c_str(), base, search));
  EXPECT_FALSE(SplitScanPath((std::string(MAX_PATH, 'f') + "\\*.txt").c_str(), base, search));
  std::string folder;
  // A std::string has room for this folder, yet it is refused too, so both functions accept the
  // same paths.
  EXPECT_FALSE(ScanPathFolder(std::string(MAX_PATH - 4, 'f'), &folder));
}

TEST(ScanPath, FindsTheLastSeparatorOfEitherKind) {
  const char* text = "C:\\a/b\\c.txt";
  // The slash is at index 4 and the last backslash at 6; the later one wins, whichever kind it is.
  EXPECT_EQ(text + 6, FindLastSeparator(text));
  EXPECT_EQ(nullptr, FindLastSeparator("name.txt"));
  EXPECT_TRUE(IsWildcardPath("C:\\in\\?.txt"));
  EXPECT_FALSE(IsWildcardPath("C:\\in\\a.txt"));
}

TEST(SplitPaths, SkipsEmptyPiecesAndTrimsNothing) {
  EXPECT_EQ((std::vector<std::string>{"C:\\in", "D:\\out"}), SplitPaths("C:\\in;;D:\\out;"));
  // Blanks around a piece stay part of the path; only pieces of zero length are dropped.
  EXPECT_EQ((std::vector<std::string>{" a ", " b"}), SplitPaths(";; a ; b"));
  EXPECT_TRUE(SplitPaths(";;;").empty());
  EXPECT_TRUE(SplitPaths("").empty());
}
