// CLogFile: each Start appends to the log file, a file past the size limit moves to its one
// previous generation first (also in the middle of a run, never splitting an event), and a log
// file that cannot be written is said in the view once, and again when it can be.
#include <gtest/gtest.h>

#include "engine/activity_log.h"
#include "engine/log_file.h"
#include "support/test_support.h"
#include "support/window_text.h"
#include "tools/test_kit/hidden_log_view.h"

using namespace testing_support;

namespace {

constexpr ULONGLONG kSmallLimit = 64;

TEST(LogFile, OpeningAppendsOrRollsOverAtTheSizeLimit) {
  const std::string small = "[09:00:00] (COM1): Scanning started\r\n";  // under the limit
  const std::string big(kSmallLimit, 'x');                                // at the limit
  struct Case {
    const char* name;
    const char* before;          // nullptr: no file yet
    const char* previousBefore;  // nullptr: no previous generation yet
    std::string expectFile;      // after the open and one write of "new\r\n"
    const char* expectPrevious;  // nullptr: none
  } cases[] = {
      {"a new file is created", nullptr, nullptr, "new\r\n", nullptr},
      {"a file under the limit keeps its lines", small.c_str(), nullptr, small + "new\r\n", nullptr},
      {"a file at the limit becomes the previous generation", big.c_str(), nullptr, "new\r\n", big.c_str()},
      {"and replaces an older previous generation", big.c_str(), "older\r\n", "new\r\n", big.c_str()},
      {"an older generation stays while the file is under the limit", small.c_str(), "older\r\n",
       small + "new\r\n", "older\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir / "server.log";
    const std::string previous = PreviousLogGeneration(path.c_str());
    if (c.before) {
      ASSERT_TRUE(WriteTextFile(path, c.before));
    }
    if (c.previousBefore) {
      ASSERT_TRUE(WriteTextFile(previous, c.previousBefore));
    }
    {
      CLogFile file;
      ASSERT_TRUE(file.Open(path.c_str(), kSmallLimit)) << c.name;
      file.Write("new\r\n", 5);
    }
    EXPECT_EQ(c.expectFile, ReadTextFile(path)) << c.name;
    EXPECT_EQ(c.expectPrevious != nullptr, FileExists(previous)) << c.name;
    if (c.expectPrevious) {
      EXPECT_EQ(c.expectPrevious, ReadTextFile(previous)) << c.name;
    }
  }
}

TEST(LogFile, ThePreviousGenerationIsTheNameWithDotOne) {
  EXPECT_EQ("C:\\logs\\server.log.1", PreviousLogGeneration("C:\\logs\\server.log"));
}

TEST(LogFile, AFileThatCannotBeCreatedIsAFailure) {
  TempDir dir;
  CLogFile file;
  EXPECT_FALSE(file.Open((dir / "no such folder\\server.log").c_str()));
  EXPECT_FALSE(file.IsOpen());
}

bool g_diskFull = false;

BOOL WINAPI WriteUnlessFull(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (!g_diskFull) return WriteFile(file, data, size, written, overlapped);
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// An unattended server started once and never again must not grow its file for months.
TEST(LogFile, AFileThatReachesTheLimitInARunMovesAsideBetweenEvents) {
  TempDir dir;
  const std::string path = dir / "server.log";
  CLogFile file;
  ASSERT_TRUE(file.Open(path.c_str(), kSmallLimit));
  const std::string event = "[09:00:00] (COM1): File successfully sent!\r\n";  // 45 bytes
  ASSERT_LT(event.size(), kSmallLimit);
  for (int i = 0; i < 3; ++i) {
    file.MakeRoom(event.size());
    file.Write(event.data(), event.size());
  }
  // Each generation holds whole events, and none passes the limit.
  EXPECT_EQ(event, ReadTextFile(path));
  EXPECT_EQ(event, ReadTextFile(PreviousLogGeneration(path.c_str())));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), file.TakeFailure());
}

TEST(LogFile, AFileThatCannotBeWrittenIsSaidOnceInTheViewAndAgainWhenItCanBe) {
  TempDir dir;
  const std::string path = dir / "server.log";
  CHiddenLogView view;
  ASSERT_NE(nullptr, view.Get());
  CLogFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  file.SetWriteFunction(&WriteUnlessFull);
  g_diskFull = true;
  for (int i = 0; i < 3; ++i) LogEvent("File successfully sent!\r\n", 2, view.Get(), &file, 0x00C000, true);
  g_diskFull = false;
  LogEvent("File successfully sent!\r\n", 2, view.Get(), &file, 0x00C000, true);
  char text[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_DISK_FULL,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
  std::string full = text;
  full.resize(full.size() - 2);
  const auto lines = view.Lines();
  ASSERT_EQ(6u, lines.size()) << ::testing::PrintToString(lines);
  EXPECT_EQ("- red Cannot write the log file \"" + path + "\", the lines go on here only: " + full, lines[1]);
  EXPECT_EQ("- navy The log file \"" + path + "\" can be written again", lines[5]);
  EXPECT_EQ("[", ReadTextFile(path).substr(0, 1));
}

}  // namespace
