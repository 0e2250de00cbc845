// The write probe of a folder: it says whether a file can be made there, and leaves nothing behind.
#include "settings/folder_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

using testing_support::TempDir;

// Every entry of a folder, hidden ones too.
int EntryCount(const std::string& folder) {
  int count = 0;
  WIN32_FIND_DATAA found;
  const HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return -1;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") ++count;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return count;
}

TEST(FolderProbe, AWritableFolderPassesAndKeepsNoFile) {
  TempDir dir("probe");
  ASSERT_EQ(0, EntryCount(dir.Path()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ProbeFolderWrite(dir.Path()));
  EXPECT_EQ(0, EntryCount(dir.Path()));
  // A second probe, as at the next start, finds the name free again.
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ProbeFolderWrite(dir.Path()));
  EXPECT_EQ(0, EntryCount(dir.Path()));
}

TEST(FolderProbe, AFolderThatCannotTakeAFileGivesTheSystemsReason) {
  TempDir dir("probe");
  ASSERT_TRUE(testing_support::WriteTextFile(dir / "plain.txt", "x"));
  const struct {
    std::string folder;
    DWORD error;
  } cases[] = {
      {dir / "missing\\", ERROR_PATH_NOT_FOUND},
      {dir / "missing\\deeper\\", ERROR_PATH_NOT_FOUND},
      {dir / "plain.txt\\", ERROR_PATH_NOT_FOUND},  // a file where the folder should be
  };
  for (const auto& c : cases) EXPECT_EQ(c.error, ProbeFolderWrite(c.folder)) << c.folder;
  EXPECT_EQ(1, EntryCount(dir.Path()));
}

}  // namespace
