// CIniFile on real files: the four operations, cuts, and honest success flags.
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Checks CIniFile against real files, with a fresh temporary folder for each test. Values go in
// through the object or as raw text, and come back through its getters or as the file's raw text,
// which shows the stored form as well as the round trip. The last test makes the system refuse
// writes and compares the returned flag with the thread's last error.
TEST(IniFile, WritesThenReadsBackEachKind) {
  TempDir dir;
  const CIniFile ini((dir / "server.ini").c_str());
  ASSERT_TRUE(ini.WriteString("COM3", "path", "C:\\In;D:\\*.txt"));
  ASSERT_TRUE(ini.WriteInt("setup", "ballon", -12));
  ASSERT_TRUE(ini.WriteInt("log", "use", 1));

  char buffer[100] = {};
  // The returned length leaves out the terminating NUL: the 14 characters of the value, semicolon
  // included, while the buffer holds 15 bytes.
  EXPECT_EQ(14u, ini.GetString("COM3", "path", "x", buffer, sizeof(buffer)));
  EXPECT_STREQ("C:\\In;D:\\*.txt", buffer);
  // The default of 5 differs from the stored -12, so a read that fell back to the default would
  // fail here.
  EXPECT_EQ(-12, ini.GetInt("setup", "ballon", 5));
  EXPECT_EQ(1, ini.GetInt("log", "use", 5));
  // Integers are stored as decimal text, the sign included.
  EXPECT_NE(std::string::npos, ReadTextFile(dir / "server.ini").find("ballon=-12"));
}

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir / "some.ini", "[COM1]\r\nserial=5\r\n"));
  struct Case {
    const char* file;
    const char* section;
    const char* key;
  };
  // Each case lacks one level only: the file, then the section, then the key.
  for (const Case& c : {Case{"none.ini", "COM1", "serial"}, Case{"some.ini", "COM2", "serial"},
                        Case{"some.ini", "COM1", "path"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + c.section + " " + c.key);
    const CIniFile ini((dir / c.file).c_str());
    // Filled beforehand, so a call that returned 3 without copying the default would still fail
    // the text check.
    char buffer[10] = "garbage";
    EXPECT_EQ(3u, ini.GetString(c.section, c.key, "def", buffer, sizeof(buffer)));
    EXPECT_STREQ("def", buffer);
    EXPECT_EQ(42, ini.GetInt(c.section, c.key, 42));
  }
}

TEST(IniFile, LongValueIsCutToRoomMinusOne) {
  TempDir dir;
  const CIniFile ini((dir / "server.ini").c_str());
  ASSERT_TRUE(ini.WriteString("log", "logfile", "0123456789"));
  // Two bytes larger than the room of 6 passed below. Five characters and the NUL fill indexes 0
  // to 5, which leaves index 6 as a guard.
  char buffer[8];
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(5u, ini.GetString("log", "logfile", "", buffer, 6));
  EXPECT_STREQ("01234", buffer);
  EXPECT_EQ('x', buffer[6]) << "wrote past the room";
}

TEST(IniFile, WritingOneKeyLeavesTheOtherLinesAlone) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir / "server.ini", "; kept\r\n[COM1]\r\npath=old\r\nserial=123\r\n[setup]\r\nballon=1\r\n"));
  const CIniFile ini((dir / "server.ini").c_str());
  ASSERT_TRUE(ini.WriteString("COM1", "path", "new"));
  const std::string text = ReadTextFile(dir / "server.ini");
  EXPECT_NE(std::string::npos, text.find("; kept"));
  EXPECT_NE(std::string::npos, text.find("path=new"));
  // Shows that the old line was replaced; a second path line added beside it would pass the other
  // checks.
  EXPECT_EQ(std::string::npos, text.find("path=old"));
  EXPECT_NE(std::string::npos, text.find("serial=123"));
  EXPECT_NE(std::string::npos, text.find("ballon=1"));
}

// A write the system refuses says so, and the error says why.
TEST(IniFile, RefusedWriteReturnsFalseWithTheSystemError) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryA((dir / "folder.ini").c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(dir / "locked.ini", "[log]\r\nuse=0\r\n"));
  // Share mode 0 makes every other open of the file fail until this handle is closed.
  const HANDLE holder = CreateFileA((dir / "locked.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  struct Case {
    const char* name;
    std::string path;
    DWORD error;
  };
  const Case cases[] = {
      {"missing folder", dir / "missing\\server.ini", ERROR_PATH_NOT_FOUND},
      {"held open without sharing", dir / "locked.ini", ERROR_SHARING_VIOLATION},
      {"path names a folder", dir / "folder.ini", ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CIniFile ini(c.path.c_str());
    // Cleared before each write, so an error left by an earlier call cannot pass for this one's.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ini.WriteString("log", "use", "1"));
    EXPECT_EQ(c.error, GetLastError());
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ini.WriteInt("log", "use", 1));
    EXPECT_EQ(c.error, GetLastError());
  }
  // Must come before the read below, which could not open the file while the handle is held.
  CloseHandle(holder);
  EXPECT_EQ("[log]\r\nuse=0\r\n", ReadTextFile(dir / "locked.ini"));
}

}  // namespace
