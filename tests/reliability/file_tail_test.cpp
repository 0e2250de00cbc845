// The reliability run's follower of the server's log: finds a line however it was written.
#include <gtest/gtest.h>

#include "reliability/file_tail.h"
#include "support/test_support.h"

using namespace reliability;
using namespace testing_support;

namespace {

bool Append(const std::string& path, const std::string& text) {
  const HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  CloseHandle(file);
  return ok;
}

TEST(FileTail, FindsALineWrittenInPiecesAfterItBeganAndOneInAFileBegunAnew) {
  TempDir dir;
  const std::string log = dir / "server.log";
  CFileTail tail(log, 5);
  // Not there yet: the file does not even exist.
  EXPECT_FALSE(tail.WaitFor("Sending file", 50));

  ASSERT_TRUE(Append(log, "[10:00:00] (COM1): Sending fi"));
  EXPECT_FALSE(tail.WaitFor("Sending file: \"a.txt\"", 100));
  ASSERT_TRUE(Append(log, "le: \"a.txt\"\r\n"));
  EXPECT_TRUE(tail.WaitFor("Sending file: \"a.txt\"", 5000));

  // Moved aside, as the log file is at its size limit, and begun anew with a shorter first line.
  ASSERT_TRUE(MoveFileA(log.c_str(), (dir / "server.old.log").c_str()));
  ASSERT_TRUE(Append(log, "b.txt\r\n"));
  EXPECT_TRUE(tail.WaitFor("b.txt", 5000));
  EXPECT_TRUE(tail.WaitFor("a.txt", 0)) << "what was read before stays";
}

}  // namespace
