// CLogFile: each Start appends to the log file, and a file past the size limit moves to its one
// previous generation first.
#include <gtest/gtest.h>

#include "engine/log_file.h"
#include "support/test_support.h"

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

}  // namespace
