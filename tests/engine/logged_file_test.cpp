// From a log line to its file: which file a line is about, and where the filing has put it since.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/logged_file.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;

// Stamped as the activity log stamps a port's line.
std::string On(int port, const std::string& text) { return "[14:05:09] (COM" + std::to_string(port) + "): " + text; }

}  // namespace

// A line with a balanced quoted path answers for itself. Without one, the search goes back over
// lines of the same port to a sending line. Other ports' lines do not use up its reach: with two
// lines of COM8 between, the timeout on COM3 still finds a.txt. Lines of its own port do: the
// second one after the sending line still finds it, the third gets an empty string.
TEST(FileOfLogLine, TheQuotedPathOrTheSendingLineOfAnOutcomeOfTheSamePort) {
  const std::string a = "C:\\shop\\till1\\a.txt";
  const std::string b = "D:\\till2\\receipt (1).txt";
  const struct {
    const char* what;
    Lines lines;  // the last is the line asked about
    std::string file;
  } cases[] = {
      {"a sending line", {On(3, "Sending file: \"" + a + "\"\r\n")}, a},
      {"any line with a path in quotes",
       {On(3, "Print interrupted (the server ended while sending \"" + b + "\"): check the printer before putting the "
              "file back")},
       b},
      {"an unstamped line with a path", {"Cannot open log file \"" + a + "\": Access denied."}, a},
      {"a pattern is no file", {On(3, "Cannot reach folder \"C:\\shop\\*.txt\": The system cannot find the path.")}, ""},
      {"unbalanced quotes", {On(3, "Sending file: \"" + a)}, ""},
      {"an outcome right after its sending line",
       {On(3, "Sending file: \"" + a + "\""), On(3, "NACK received (negative answer from the ECR)!")}, a},
      {"an outcome with other ports' lines between",
       {On(3, "Sending file: \"" + a + "\""), On(8, "Sending file: \"" + b + "\""), On(8, "File successfully sent!"),
        On(3, "Communication timeout!\r")},
       a},
      {"the second line of an outcome",
       {On(3, "Still sending file: \"" + a + "\""), On(3, "Error getting exit code!"), On(3, "Error message: Access denied.")},
       a},
      {"the sending line of another port is not it",
       {On(8, "Sending file: \"" + b + "\""), On(3, "Communication timeout!")}, ""},
      {"a path of another kind before it",
       {On(3, "Sending file: \"" + a + "\""), On(3, "Could not file \"" + b + "\" into error\\: Access denied."),
        On(3, "File successfully sent!")},
       ""},
      {"too far from its sending line",
       {On(3, "Sending file: \"" + a + "\""), On(3, "Error getting exit code!"), On(3, "Error message: x"),
        On(3, "General error")},
       ""},
      {"a new run between", {On(3, "Sending file: \"" + a + "\""), On(3, "Scanning started"), On(3, "General error")}, ""},
      {"the scanning line itself", {On(3, "Sending file: \"" + a + "\""), On(3, "Scanning started")}, ""},
      {"an unstamped line without a path", {On(3, "Sending file: \"" + a + "\""), "Cannot start scanning: x"}, ""},
      {"nothing asked", {}, ""},
  };
  // The list with no lines at all goes through here too, so the call must not assume that a last
  // line exists.
  for (const auto& c : cases) EXPECT_EQ(c.file, FileOfLogLine(c.lines)) << c.what;
}

class WhereFileLies : public ::testing::Test {
 protected:
  // Creates a file at a path relative to the temporary folder and stamps it with the given write
  // time. Both subfolders are made on each call; once they exist the calls simply fail, which is
  // why their results are not checked.
  void Put(const std::string& relative, const FILETIME& written) {
    const std::string path = m_in / relative;
    CreateDirectoryA((m_in / "done").c_str(), nullptr);
    CreateDirectoryA((m_in / "error").c_str(), nullptr);
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(WriteTextFile(path, "RECEIPT\r\n"));
    // The right to write attributes is all that SetFileTime needs, and OPEN_EXISTING keeps the
    // text just written.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // Only the last write time is set; the null arguments leave the creation and access times
    // alone.
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
  }
  // Gives times on one fixed day that differ only in the minute, so a larger number means a newer
  // file. The minute must be 0 to 59: beyond that the conversion fails and the zeroed time comes
  // back.
  static FILETIME Minute(int minute) {
    // The third field is the day of the week, which the conversion ignores; 16 is the day and 14
    // the hour.
    SYSTEMTIME time = {2026, 12, 3, 16, 14, static_cast<WORD>(minute), 0, 0};
    FILETIME file = {};
    SystemTimeToFileTime(&time, &file);
    return file;
  }

  TempDir m_in;
};

// Among several files that could be the one logged, the write time decides, not the number in the
// name or the folder. With done at minute 5 and error at 3 and 4, the file in done is the answer.
TEST_F(WhereFileLies, InItsFolderInDoneOrInErrorUnderItsNameOrTheNewestNumberedOne) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, int>> files;  // relative path and the minute it was written
    FilePlace place;
    const char* now;
  } cases[] = {
      {"still in its folder", {{"a.txt", 1}}, FilePlace::kWhereLogged, "a.txt"},
      {"printed", {{"done\\a.txt", 1}}, FilePlace::kDone, "done\\a.txt"},
      {"failed", {{"error\\a.txt", 1}}, FilePlace::kError, "error\\a.txt"},
      {"a name taken in done", {{"done\\a.txt", 1}, {"done\\a (2).txt", 2}, {"done\\a (3).txt", 3}}, FilePlace::kDone,
       "done\\a (3).txt"},
      {"the newest of done and error", {{"done\\a.txt", 5}, {"error\\a.txt", 3}, {"error\\a (2).txt", 4}},
       FilePlace::kDone, "done\\a.txt"},
      {"error newer than done", {{"done\\a.txt", 2}, {"error\\a.txt", 6}}, FilePlace::kError, "error\\a.txt"},
      {"a new receipt of the same name in its folder", {{"done\\a.txt", 2}, {"a.txt", 7}}, FilePlace::kWhereLogged,
       "a.txt"},
      {"other names only", {{"done\\b.txt", 1}, {"error\\a.txt.bak", 1}, {"done\\a (2).log", 1}}, FilePlace::kGone, ""},
      {"gone", {}, FilePlace::kGone, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so files of the case before must go first, or "gone" would still
    // find some. The empty entry stands for the folder itself.
    for (const char* bin : {"", "done\\", "error\\"}) {
      for (const std::string& name : ListFiles(m_in / bin)) DeleteFileA((m_in / bin + name).c_str());
    }
    for (const auto& file : c.files) Put(file.first, Minute(file.second));
    // A value that no case expects shows that the call also clears the string when it finds
    // nothing.
    std::string now = "unchanged";
    EXPECT_EQ(c.place, WhereFileLiesNow(m_in / "a.txt", &now));
    // An empty expectation must stay an empty string; joined to the folder it would become a path.
    EXPECT_EQ(*c.now ? m_in / c.now : std::string(), now);
  }
}

TEST_F(WhereFileLies, APathThatIsNoFullOneIsLookedUpNowhere) {
  // The file really exists, so the refusals below come from the form of the path and not from a
  // missing file.
  Put("a.txt", Minute(1));
  // Even where a relative path would find the file.
  char saved[MAX_PATH] = "";
  // The current directory belongs to the whole process, so it is kept here and put back at the
  // end. The checks in between are non-fatal and cannot skip that step.
  ASSERT_NE(0u, GetCurrentDirectoryA(sizeof(saved), saved));
  ASSERT_TRUE(SetCurrentDirectoryA(m_in.Path().c_str()));
  for (const std::string& path : {std::string("a.txt"), std::string(".\\a.txt"), std::string("\\\\.\\COM1"),
                                 std::string("\\\\?\\") + m_in / "a.txt", m_in / "a.txt\r", std::string(""),
                                 m_in.Path(), std::string("C:")}) {
    std::string now = "unchanged";
    EXPECT_EQ(FilePlace::kGone, WhereFileLiesNow(path, &now)) << path;
    EXPECT_EQ("", now) << path;
  }
  std::string now;
  // The same file by its plain full path is found, which shows that the setup was sound.
  EXPECT_EQ(FilePlace::kWhereLogged, WhereFileLiesNow(m_in / "a.txt", &now));
  SetCurrentDirectoryA(saved);
}
