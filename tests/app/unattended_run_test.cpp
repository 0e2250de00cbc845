// The real server started "-start -hide" on a prepared settings file: it files dropped receipts
// with no window shown, and closing it leaves a complete log file.
#include <gtest/gtest.h>

#include <algorithm>

#include "server_folder.h"

using namespace app_test;
using namespace testing_support;

namespace {

// Each line of text, without its "\r\n".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The next search starts after both characters of the break, so "a\r\n\r\nb" gives "a", an empty
  // line and "b".
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // An unfinished last line counts too, while a text that ends in "\r\n" leaves start at its size
  // and adds no empty line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Counts lines, not occurrences: a line that holds part twice counts once.
size_t CountContaining(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

// Two ports with different serials and different kinds of job, a whole folder and a pattern, so
// that a receipt sent with the other port's values would show.
TEST(UnattendedRun, StartHideFilesDroppedReceiptsUnseenAndClosesWithTheLogComplete) {
  ServerFolder folder;
  ASSERT_TRUE(folder.Ready());
  const std::string till1 = folder / "till1\\", till2 = folder / "till2\\";
  CreateDirectoryA(till1.c_str(), nullptr);
  CreateDirectoryA(till2.c_str(), nullptr);
  const std::string logFile = folder / "server.log";
  ASSERT_TRUE(WriteTextFile(folder / "FiscalServer.ini",
                            "[COM3]\r\npath=" + till1 + "\r\nserial=ZK100234\r\n"
                            "[COM8]\r\npath=" + till2 + "*.txt\r\nserial=ZK100871\r\n"
                            "[setup]\r\nballon=1\r\n"
                            "[log]\r\nuse=1\r\nlogfile=" + logFile + "\r\n"));
  ASSERT_TRUE(WriteTextFile(folder / "vintrawin.ini", "[main]\r\noem=1\r\n"));

  ServerProcess server;
  ASSERT_TRUE(server.Start(folder.Exe(), "-start -hide"));
  HWND main = nullptr;
  ASSERT_TRUE(app_test::WaitUntil([&] { return (main = server.MainWindow()) != nullptr; }));
  // The window is found whether shown or not, so being hidden is a separate condition. It is
  // waited for, so that a window still visible when first found does not fail the test.
  ASSERT_TRUE(app_test::WaitUntil([&] { return !IsWindowVisible(main); }));

  ASSERT_TRUE(WriteTextFile(till1 + "r1.txt", ReceiptText(0)));
  ASSERT_TRUE(WriteTextFile(till1 + "r2.txt", ReceiptText(42)));
  ASSERT_TRUE(WriteTextFile(till2 + "o1.txt", ReceiptText(0)));
  // Does not match "*.txt", so it has to stay where it is, unsent and unmentioned in the log.
  ASSERT_TRUE(WriteTextFile(till2 + "notes.doc", ReceiptText(0)));
  const bool filed = app_test::WaitUntil([&] {
    // Both ends are asked for: an input folder without the receipt does not yet show where the
    // receipt went, and the target folders alone would not show that notes.doc stayed.
    return ListFiles(till1).empty() && ListFiles(till2) == std::vector<std::string>{"notes.doc"} &&
           FileExists(till1 + "done\\r1.txt") && FileExists(till1 + "error\\r2.txt") && FileExists(till2 + "done\\o1.txt");
  });
  EXPECT_TRUE(filed);
  EXPECT_FALSE(IsWindowVisible(main));

  const std::vector<SenderRun> runs = ReadJournal(folder.Path());
  // Three sender runs for four dropped files; a fourth would mean that notes.doc was sent or a
  // receipt was sent twice.
  ASSERT_EQ(3u, runs.size());
  for (const SenderRun& run : runs) {
    const bool onTill1 = run.file.find("till1") != std::string::npos;
    // The sender gets the bare port number, "3" for the section "COM3", and the serial of that
    // same section.
    EXPECT_EQ(onTill1 ? "3" : "8", run.port) << run.file;
    EXPECT_EQ(onTill1 ? "ZK100234" : "ZK100871", run.serial) << run.file;
  }

  DWORD code = 1234;
  ASSERT_TRUE(server.Close());
  // A timeout of 0 does not wait: the process has to be over when Close returns, and the call is
  // here for the exit code.
  ASSERT_TRUE(server.WaitForExit(0, &code));
  EXPECT_EQ(0u, code);

  const std::string log = ReadTextFile(logFile);
  ASSERT_FALSE(log.empty());
  // A break at the very end shows that the last line was written whole before the process ended.
  EXPECT_EQ("\r\n", log.substr(log.size() - 2));
  const std::vector<std::string> lines = Lines(log);
  // One line for each of the two ports, from a single Start.
  EXPECT_EQ(2u, CountContaining(lines, "Scanning started"));
  for (const std::string& file : {till1 + "r1.txt", till1 + "r2.txt", till2 + "o1.txt"})
    EXPECT_EQ(1u, CountContaining(lines, "Sending file: \"" + file + "\"")) << file;
  EXPECT_EQ(0u, CountContaining(lines, "notes.doc"));
  // r1.txt and o1.txt; r2.txt accounts for the NACK line instead.
  EXPECT_EQ(2u, CountContaining(lines, "File successfully sent!"));
  EXPECT_EQ(1u, CountContaining(lines, "NACK received (negative answer from the ECR)!"));
}

// The stored log file option is in force from start-up: no Apply is needed, the file is written
// from its first line, and a Restart appends to what the earlier Start wrote.
TEST(UnattendedRun, StartHideWritesTheStoredLogFileAndARestartKeepsItsEarlierLines) {
  ServerFolder folder;
  ASSERT_TRUE(folder.Ready());
  const std::string till = folder / "till\\";
  CreateDirectoryA(till.c_str(), nullptr);
  const std::string logFile = folder / "server.log";
  // Content from before the run, which tells appending from starting the file anew.
  ASSERT_TRUE(WriteTextFile(logFile, "a line of yesterday\r\n"));
  ASSERT_TRUE(WriteTextFile(folder / "FiscalServer.ini", "[COM3]\r\npath=" + till + "\r\nserial=ZK100234\r\n"
                                                         "[log]\r\nuse=1\r\nlogfile=" + logFile + "\r\n"));
  ServerProcess server;
  ASSERT_TRUE(server.Start(folder.Exe(), "-start -hide"));
  ASSERT_TRUE(app_test::WaitUntil([&] { return CountContaining(Lines(ReadTextFile(logFile)), "Scanning started") == 1; }));
  ASSERT_TRUE(WriteTextFile(till + "r1.txt", ReceiptText(0)));
  // The receipt has to be filed before the Restart, so that its log lines belong to the first
  // Start and lie between the two "Scanning started" lines.
  ASSERT_TRUE(app_test::WaitUntil([&] { return FileExists(till + "done\\r1.txt"); }));
  ASSERT_TRUE(app_test::WaitUntil([&] { return server.MainWindow() != nullptr; }));
  ASSERT_TRUE(server.Command(32784));  // Restart
  // The count reaches 2 only if the first Start's line is still there; a log emptied by the
  // Restart would stay at 1 and time out.
  ASSERT_TRUE(app_test::WaitUntil([&] { return CountContaining(Lines(ReadTextFile(logFile)), "Scanning started") == 2; }));
  ASSERT_TRUE(server.Close());

  const std::vector<std::string> lines = Lines(ReadTextFile(logFile));
  // The five are yesterday's line, the first start, the sending, the success and the second start.
  // Stopping here on fewer also keeps lines[0] and lines[1] within the vector.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ("a line of yesterday", lines[0]);
  EXPECT_NE(std::string::npos, lines[1].find("(COM3): Scanning started")) << lines[1];
  EXPECT_EQ(1u, CountContaining(lines, "Sending file: \"" + till + "r1.txt\""));
  EXPECT_EQ(1u, CountContaining(lines, "File successfully sent!"));
  // Nothing may follow the Restart's start line: the till folder is empty by then, and closing
  // adds no line of its own.
  EXPECT_NE(std::string::npos, lines.back().find("(COM3): Scanning started")) << lines.back();
}

// A job stored for a port that is not on the machine (COM5: an unplugged adapter) is not scanned,
// but each Start says so in the log, and the job stays in the settings file, also after an Apply.
TEST(UnattendedRun, EachStartLogsTheStoredJobsOfAbsentPortsAndKeepsThem) {
  ServerFolder folder;
  ASSERT_TRUE(folder.Ready());
  const std::string till = folder / "till\\";
  CreateDirectoryA(till.c_str(), nullptr);
  const std::string logFile = folder / "server.log";
  const std::string ini = folder / "FiscalServer.ini";
  ASSERT_TRUE(WriteTextFile(ini, "[COM3]\r\npath=" + till + "\r\n[COM5]\r\npath=C:\\unplugged\r\n"
                                 "[log]\r\nuse=1\r\nlogfile=" + logFile + "\r\n"));
  ServerProcess server;
  ASSERT_TRUE(server.Start(folder.Exe(), "-start -hide"));
  ASSERT_TRUE(app_test::WaitUntil([&] { return CountContaining(Lines(ReadTextFile(logFile)), "Scanning started") == 1; }));
  // Taken once COM3's start line is there, so the test also requires the COM5 line to be in the
  // log by that time.
  const std::vector<std::string> first = Lines(ReadTextFile(logFile));
  EXPECT_EQ(1u, CountContaining(first, "(COM5): not scanned: port not present")) << ReadTextFile(logFile);
  EXPECT_EQ(0u, CountContaining(first, "(COM5): Scanning started"));
  EXPECT_EQ(0u, CountContaining(first, "(COM3): not scanned"));

  ASSERT_TRUE(app_test::WaitUntil([&] { return server.MainWindow() != nullptr; }));
  ASSERT_TRUE(server.Apply());  // stores the job table; restarts scanning twice
  // One start line from start-up and two from the Apply make 3, since COM3 is the only port
  // scanned.
  ASSERT_TRUE(app_test::WaitUntil([&] { return CountContaining(Lines(ReadTextFile(logFile)), "Scanning started") == 3; }));
  ASSERT_TRUE(server.Close());
  // Each of the three starts has to repeat the notice. The log is read after Close, when no more
  // lines can come.
  EXPECT_EQ(3u, CountContaining(Lines(ReadTextFile(logFile)), "(COM5): not scanned: port not present"));
  char path[MAX_PATH] = "";
  // Read through the system call, not the server's own code, so the check is on the file itself.
  // The empty default makes a lost key fail the comparison.
  GetPrivateProfileStringA("COM5", "path", "", path, sizeof(path), ini.c_str());
  EXPECT_STREQ("C:\\unplugged", path);
}

}  // namespace
