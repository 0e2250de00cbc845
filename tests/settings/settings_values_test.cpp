// The options of both settings files: defaults, rooms, hand-edited values and the written texts.
#include "settings/settings_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Every option read as text, so that one table covers strings and flags alike.
using Reader = std::function<std::string(const CIniFile&)>;
// These readers give every option the same shape, a file in and text out, so that strings, flags
// and numbers share one table and one check. The port options are read for COM5, which is why the
// test files use that section.
const Reader kPaths5 = [](const CIniFile& ini) { return ReadPortPaths(ini, 5); };
const Reader kSerial5 = [](const CIniFile& ini) { return ReadPortSerial(ini, 5); };
const Reader kBalloon = [](const CIniFile& ini) { return std::string(ReadBalloon(ini) ? "on" : "off"); };
const Reader kQuiet = [](const CIniFile& ini) { return std::to_string(ReadQuietTime(ini)); };
const Reader kUse = [](const CIniFile& ini) { return std::string(ReadUseLogFile(ini) ? "on" : "off"); };
const Reader kLogFile = [](const CIniFile& ini) { return ReadLogFile(ini); };
// The flag is turned into the name of the encoding it selects, true being Windows, so a failure
// message says which one was read.
const Reader kOem = [](const CIniFile& ini) { return std::string(ReadWindowsEncoding(ini) ? "Windows" : "DOS"); };

// One file content, one option to read from it and the text expected back.
struct ReadCase {
  const char* name;
  std::optional<std::string> fileText;  // no file at all when empty
  Reader read;
  std::string expected;
};

// Writes the case's text to a new folder and reads one option from it, so no case sees another's
// file. Without text nothing is written and the reader meets a path that does not exist.
void ExpectReads(const ReadCase& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  const std::string path = dir / "server.ini";
  if (c.fileText) {
    // A failed write leaves this function only; the caller goes on with its next case.
    ASSERT_TRUE(WriteTextFile(path, *c.fileText));
  }
  EXPECT_EQ(c.expected, c.read(CIniFile(path.c_str())));
}

TEST(SettingsValues, MissingFileSectionOrKeyGivesTheDefaults) {
  // Holds the right keys with values other than the defaults, but in the wrong sections. A lookup
  // that ignored the section would return them.
  const std::string otherSection = "[COM6]\r\npath=C:\\x\r\nserial=9\r\n[other]\r\nballon=1\r\nuse=1\r\noem=1\r\n";
  // Holds the right sections without the wanted keys, so the lookup fails one step later than in
  // the text above.
  const std::string otherKey = "[COM5]\r\nx=1\r\n[setup]\r\nx=1\r\n[log]\r\nx=1\r\n[main]\r\nx=1\r\n";
  const struct {
    Reader read;
    const char* expected;
  } keys[] = {{kPaths5, ""},  {kSerial5, "0"},  {kBalloon, "off"}, {kQuiet, "300"},
              {kUse, "off"}, {kLogFile, ""},   {kOem, "DOS"}};
  // Seven options against three kinds of absence, 21 reads in all, and the default must be the
  // same however the value is missing.
  for (const auto& key : keys) {
    ExpectReads({"no file", std::nullopt, key.read, key.expected});
    ExpectReads({"no section", otherSection, key.read, key.expected});
    ExpectReads({"no key", otherKey, key.read, key.expected});
  }
}

// Hand-edited files are outside input: each gives a known value, never an overrun.
TEST(SettingsValues, HandEditedValuesReadAsDocumented) {
  // This text and the two below exceed the room of their option. Of 45 serial characters 39 are
  // kept, of 10,000 path characters 2599, and of 300 log file characters 259.
  const std::string serial45(45, '7');
  const std::string path10000 = "C:\\" + std::string(9997, 'p');
  const std::string logFile300 = "C:\\" + std::string(297, 'l');
  // Flags count any number other than 0 as on, so -3 and 2 are on, while an empty value or a word
  // is off. The quiet time is stricter: 0 is a valid value, a negative, empty or non-numeric one
  // gives 300, and anything above 60000 is lowered to it, as 999999 shows.
  const ReadCase cases[] = {
      {"section and key in any case", "[SETUP]\r\nBallon=1\r\n", kBalloon, "on"},
      {"blanks around the equals sign", "[setup]\r\nballon = 1 \r\n", kBalloon, "on"},
      {"balloon present but empty", "[setup]\r\nballon=\r\n", kBalloon, "off"},
      {"negative balloon is not 0", "[setup]\r\nballon=-3\r\n", kBalloon, "on"},
      {"balloon 0", "[setup]\r\nballon=0\r\n", kBalloon, "off"},
      {"use holds no number", "[log]\r\nuse=abc\r\n", kUse, "off"},
      {"use 1", "[log]\r\nuse=1\r\n", kUse, "on"},
      {"quoted log file loses its quotes", "[log]\r\nlogfile=\"C:\\Logs\\a b.log\"\r\n", kLogFile, "C:\\Logs\\a b.log"},
      {"log file beyond its room", "[log]\r\nlogfile=" + logFile300 + "\r\n", kLogFile, logFile300.substr(0, 259)},
      {"serial of 45 characters", "[COM5]\r\nserial=" + serial45 + "\r\n", kSerial5, serial45.substr(0, 39)},
      {"serial with a blank inside", "[COM5]\r\nserial=12 34\r\n", kSerial5, "12 34"},
      {"path of 10,000 characters", "[com5]\r\npath=" + path10000 + "\r\n", kPaths5, path10000.substr(0, 2599)},
      {"path line without equals sign", "[COM5]\r\npath\r\n", kPaths5, ""},
      {"oem 1 is Windows", "[main]\r\noem=1\r\n", kOem, "Windows"},
      {"oem 2 is Windows", "[main]\r\noem=2\r\n", kOem, "Windows"},
      {"oem negative is Windows", "[main]\r\noem=-1\r\n", kOem, "Windows"},
      {"oem 0 is DOS", "[main]\r\noem=0\r\n", kOem, "DOS"},
      {"oem no number is DOS", "[main]\r\noem=dos\r\n", kOem, "DOS"},
      {"quiet 0 takes files at once", "[setup]\r\nquiet=0\r\n", kQuiet, "0"},
      {"quiet 1500", "[setup]\r\nquiet=1500\r\n", kQuiet, "1500"},
      {"quiet empty is the default", "[setup]\r\nquiet=\r\n", kQuiet, "300"},
      {"quiet no number is the default", "[setup]\r\nquiet=slow\r\n", kQuiet, "300"},
      {"quiet negative is the default", "[setup]\r\nquiet=-5\r\n", kQuiet, "300"},
      {"quiet beyond a minute is a minute", "[setup]\r\nquiet=999999\r\n", kQuiet, "60000"},
  };
  for (const ReadCase& c : cases) ExpectReads(c);
}

TEST(SettingsValues, AppliedOptionsAreWrittenAsZeroOrOne) {
  TempDir dir;
  const CIniFile ini((dir / "server.ini").c_str());
  const CIniFile sender((dir / "vintrawin.ini").c_str());
  // The second pass writes over the files of the first. The exact comparison below therefore also
  // proves that the keys are replaced and not added again.
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    EXPECT_TRUE(WriteBalloon(ini, on).Succeeded());
    EXPECT_TRUE(WriteLogFileOption(ini, "C:\\Logs\\srv.log", on).Succeeded());
    EXPECT_TRUE(WriteWindowsEncoding(sender, on).Succeeded());
    const std::string digit = on ? "1" : "0";
    // The expected text depends on the order of the writes: the balloon option creates [setup]
    // first, then the log option adds its file name before its flag.
    EXPECT_EQ("[setup]\r\nballon=" + digit + "\r\n[log]\r\nlogfile=C:\\Logs\\srv.log\r\nuse=" + digit + "\r\n",
              ReadTextFile(dir / "server.ini"));
    EXPECT_EQ("[main]\r\noem=" + digit + "\r\n", ReadTextFile(dir / "vintrawin.ini"));
    EXPECT_EQ(on, ReadBalloon(ini));
    EXPECT_EQ(on, ReadUseLogFile(ini));
    EXPECT_EQ(on, ReadWindowsEncoding(sender));
  }
}

TEST(SettingsValues, OemTwoIsWrittenBackAsOne) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir / "vintrawin.ini", "[main]\r\nport=1\r\noem=2\r\n"));
  const CIniFile sender((dir / "vintrawin.ini").c_str());
  // Reading reduces the number to a flag, so the 2 is lost here, and writing the flag back can
  // only give 1. The port line in the same section must survive.
  const bool windows = ReadWindowsEncoding(sender);
  ASSERT_TRUE(windows);
  ASSERT_TRUE(WriteWindowsEncoding(sender, windows).Succeeded());
  EXPECT_EQ("[main]\r\nport=1\r\noem=1\r\n", ReadTextFile(dir / "vintrawin.ini"));
}

TEST(SettingsValues, LogFileIsStoredAlsoWhenTheOptionIsOff) {
  TempDir dir;
  const CIniFile ini((dir / "server.ini").c_str());
  // The path is stored together with use=0, so switching the option off does not lose the file
  // name.
  ASSERT_TRUE(WriteLogFileOption(ini, "D:\\a.log", false).Succeeded());
  EXPECT_EQ("D:\\a.log", ReadLogFile(ini));
  EXPECT_FALSE(ReadUseLogFile(ini));
}

// Each apply names the file that was not written and why.
TEST(SettingsValues, FailedWritesAreReportedWithFileAndError) {
  TempDir dir;
  const std::string missing = dir / "missing\\server.ini";
  const CIniFile ini(missing.c_str());
  // All three writes run before any result is checked. Each result must therefore hold its own
  // error and path and cannot lean on the thread's last error. The encoding is written to this
  // same file, which shows that the reported path is that of the object passed in.
  const ApplyResult results[] = {WriteBalloon(ini, true), WriteLogFileOption(ini, "C:\\a.log", true),
                                 WriteWindowsEncoding(ini, true)};
  for (const ApplyResult& result : results) {
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), result.Error());
    EXPECT_EQ(missing, result.FailedFile());
  }
}

// A read-only "vintrawin.ini": whether the system refuses the write depends on who runs it (an
// administrator may write anyway); the result must tell the truth either way.
TEST(SettingsValues, ReadOnlySenderFileResultMatchesTheFile) {
  TempDir dir;
  const std::string path = dir / "vintrawin.ini";
  ASSERT_TRUE(WriteTextFile(path, "[main]\r\noem=0\r\n"));
  // Set after the file is written, since the attribute could block that write too.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  const CIniFile sender(path.c_str());
  const ApplyResult result = WriteWindowsEncoding(sender, true);
  // The file's content, not the returned result, decides what the checks below expect.
  const bool written = ReadTextFile(path) == "[main]\r\noem=1\r\n";
  EXPECT_EQ(written, result.Succeeded());
  // A refused write must leave the old text whole and give the access error.
  if (!written) {
    EXPECT_EQ("[main]\r\noem=0\r\n", ReadTextFile(path));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), result.Error());
  }
  // The file started with oem=0, so the option reads as on only if the write took place.
  EXPECT_EQ(written, ReadWindowsEncoding(sender));
}

}  // namespace
