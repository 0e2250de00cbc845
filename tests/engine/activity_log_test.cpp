// The activity log: stamped, coloured events in the view and the same bytes in the log file.
#include <gtest/gtest.h>

#include <richedit.h>

#include <cstdio>
#include <string>

#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/engine_test_support.h"
#include "engine/log_file.h"
#include "engine/log_view.h"
#include "support/test_support.h"

using namespace engine_test;
using namespace testing_support;

namespace {

using ActivityLog = LogViewTest;

// Sends log events to a rich edit view and to a file, then reads both back. LogEvent's last
// argument decides whether time and port are put before the text, while AppendLog writes the bare
// line and is called here under CLogLockGuard. The stamp is tested alone with fixed times; the
// event tests compare text, colours by character range, the selection and the file's bytes. The
// last test feeds the view until old lines have to be dropped.
struct StampCase {
  WORD hour, minute, second;
  int port;
  const char* expected;
};

}  // namespace

TEST(LogStamp, HasTwoDigitFieldsAndThePort) {
  const StampCase cases[] = {
      {14, 3, 9, 12, "[14:03:09] (COM12): "},
      {9, 5, 7, 3, "[09:05:07] (COM3): "},
      {0, 0, 0, 0, "[00:00:00] (COM0): "},
      {23, 59, 59, 255, "[23:59:59] (COM255): "},
  };
  for (const StampCase& c : cases) {
    SYSTEMTIME time = {};
    time.wHour = c.hour;
    time.wMinute = c.minute;
    time.wSecond = c.second;
    char prefix[kLogStampRoom];
    // Time fields are padded to two digits and the port is not: 9, 5, 7 on port 3 gives
    // "[09:05:07] (COM3): ".
    FormatLogStamp(prefix, sizeof(prefix), time, c.port);
    EXPECT_STREQ(c.expected, prefix);
  }
}

TEST_F(ActivityLog, StampedEventIsAMaroonPrefixThenTheTextInItsColour) {
  LogEvent("Scanning started\r\n", 3, m_view.Get(), nullptr, kLogNavy, true);
  LogEvent("Sending file: \"C:\\in\\a.txt\"\r\n", 3, m_view.Get(), nullptr, kLogBlack, true);
  LogEvent("File successfully sent!\r\n", 12, m_view.Get(), nullptr, kLogGreen, true);
  LogEvent("Error getting exit code!\r\n", 0, m_view.Get(), nullptr, kLogMaroon, true);
  LogEvent("General error\r\n", 1, m_view.Get(), nullptr, kLogRed, true);
  // Lines() gives port, text colour and text but no time, so the expected lines do not depend on
  // the clock.
  EXPECT_EQ((std::vector<std::string>{
                "COM3 navy Scanning started",
                "COM3 black Sending file: \"C:\\in\\a.txt\"",
                "COM12 green File successfully sent!",
                "COM0 maroon Error getting exit code!",
                "COM1 red General error",
            }),
            m_view.Lines());
}

TEST_F(ActivityLog, UnstampedTextContinuesTheOpenLine) {
  LogEvent("Error message: ", 4, m_view.Get(), nullptr, kLogMaroon, true);
  LogEvent("more\r\n", 4, m_view.Get(), nullptr, kLogRed, false);
  const std::string text = m_view.Text();
  const size_t more = text.find("Error message: more\r\n");
  ASSERT_NE(std::string::npos, more) << text;
  // "Error message: " has 15 characters and "more" with its line end has 6, so the first event
  // covers offsets 0 to 15 from the match and the second 15 to 21.
  EXPECT_EQ(kLogMaroon, m_view.ColourOf(static_cast<LONG>(more), static_cast<LONG>(more + 15)));
  EXPECT_EQ(kLogRed, m_view.ColourOf(static_cast<LONG>(more + 15), static_cast<LONG>(more + 21)));
}

TEST_F(ActivityLog, AnAppendMovesTheUsersSelectionToTheEnd) {
  LogEvent("first line\r\n", 1, m_view.Get(), nullptr, kLogBlack, false);
  CHARRANGE userSelection = {0, 5};
  SendMessageA(m_view.Get(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&userSelection));
  LogEvent("second line\r\n", 1, m_view.Get(), nullptr, kLogGreen, false);
  EXPECT_EQ("first line\r\nsecond line\r\n", m_view.Text());
  CHARRANGE now = {};
  SendMessageA(m_view.Get(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&now));
  // The selection is now an empty one at the very end: 12 characters of the first line and 13 of
  // the second put it at 25. Each line end counts as two positions.
  EXPECT_EQ(static_cast<LONG>(m_view.Text().size()), now.cpMin);
  EXPECT_EQ(now.cpMin, now.cpMax);
}

TEST_F(ActivityLog, LogFileGetsTheSameCharactersWithPlainLineEndsAtOnce) {
  TempDir dir;
  const std::string earlier = "left from an earlier run\r\n";
  ASSERT_TRUE(WriteTextFile(dir / "server.log", earlier));
  CLogFile file;
  ASSERT_TRUE(file.Open((dir / "server.log").c_str()));
  // Opening keeps what the file held. The later reads skip that many bytes to see only what this
  // run added.
  EXPECT_EQ(earlier, ReadTextFile(dir / "server.log"));

  LogEvent("Scanning started\r\n", 7, m_view.Get(), &file, kLogNavy, true);
  // Readable by another handle at once: nothing is held back in a buffer.
  const std::string afterOne = ReadTextFile(dir / "server.log").substr(earlier.size());
  LogEvent("Error message: ", 7, m_view.Get(), &file, kLogMaroon, true);
  LogEvent("Access denied.\r\n", 7, m_view.Get(), &file, kLogMaroon, false);

  const std::string bytes = ReadTextFile(dir / "server.log").substr(earlier.size());
  EXPECT_EQ(m_view.Text(), bytes);
  // A doubled carriage return would mean that the file was written in text mode, which turns each
  // \n of an existing \r\n into another \r\n.
  EXPECT_EQ(std::string::npos, bytes.find("\r\r\n"));
  EXPECT_EQ(afterOne, bytes.substr(0, afterOne.size()));
  // The zero time serves only for its length, since the real time is unknown but equally wide: 18
  // characters of text plus 19 of stamp make 37.
  ASSERT_EQ(std::string("Scanning started\r\n").size() + std::string("[00:00:00] (COM7): ").size(), afterOne.size());
  // Only one more stamp is added, because the second half of the message was logged unstamped.
  EXPECT_EQ(afterOne.size() + std::string("[00:00:00] (COM7): Error message: Access denied.\r\n").size(),
            bytes.size());
}

// Over ten times its cap in lines: the view stays under its cap, keeps whole lines, keeps
// appending with the right colours, and its limit is raised past the control's default. The view
// is full after about 900 of these lines and trimmed every 220 or so, each trim meeting the same
// state (the append cost over a million events is a benchmark's: bench_dispatch).
TEST_F(ActivityLog, AViewFedForLongStaysBoundedAndKeepsAppending) {
  const int events = 12000;
  LONG longest = 0;
  char line[96];
  for (int i = 0; i < events; ++i) {
    std::snprintf(line, sizeof(line), "line %06d Sending file: \"C:\\shop\\receipts\\incoming\\receipt-%06d.txt\"\r\n", i,
                  i);
    // Lives for one iteration, so the lock is held for the append and for the length reading after
    // it, and is released before the next line.
    CLogLockGuard lock;
    AppendLog(line, m_view.Get(), nullptr, i % 2 ? kLogGreen : kLogBlack);
    if (i % 1000 == 0) {
      const LONG length = GetWindowTextLengthA(m_view.Get());
      if (length > longest) longest = length;
    }
  }
  const std::string text = m_view.Text();
  EXPECT_LE(longest, kLogViewCap);
  EXPECT_LE(static_cast<LONG>(text.size()), kLogViewCap);
  EXPECT_GT(static_cast<LONG>(text.size()), kLogViewKeep / 2);
  // The view starts at the beginning of a line, so trimming did not cut one in half.
  EXPECT_EQ(0u, text.find("line ")) << text.substr(0, 80);
  std::snprintf(line, sizeof(line), "line %06d ", events - 1);
  const size_t last = text.rfind("line ");
  EXPECT_EQ(line, text.substr(last, 12));
  EXPECT_EQ(text.size(), text.find("\r\n", last) + 2);
  EXPECT_EQ(kLogGreen, m_view.ColourOf(static_cast<LONG>(last), static_cast<LONG>(text.size())));
  EXPECT_GE(SendMessageA(m_view.Get(), EM_GETLIMITTEXT, 0, 0), kLogViewCap);

  // Lines in order, none cut: every line number follows the one before.
  int previous = -1;
  size_t broken = 0;
  // Moves to the character after the next line end. The text ends with one, as checked above, so
  // the last step lands on text.size() and stops the loop.
  for (size_t at = 0; at < text.size(); at = text.find("\r\n", at) + 2) {
    const int number = std::atoi(text.c_str() + at + 5);
    // The first kept line may have any number, as the lines before it were trimmed; previous is
    // still -1 then and skips the comparison.
    if (text.compare(at, 5, "line ") != 0 || (previous >= 0 && number != previous + 1)) ++broken;
    previous = number;
  }
  EXPECT_EQ(0u, broken);
}
