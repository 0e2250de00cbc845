// The sender's command line, location, result texts and the system's error text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/sender_contract.h"
#include "classlib/system_error.h"
#include "support/test_support.h"

TEST(SenderContract, CommandLineQuotesTheProgramAndTheFileOnly) {
  char line[kCommandLineRoom];
  // The last two arguments go in bare, so the blank in "AB 12" stays an unquoted blank in the
  // line.
  ASSERT_TRUE(FormatSenderCommandLine(line, sizeof(line), "C:\\srv\\vintrawin.exe", "C:\\in\\a b.txt", "AB 12", 12));
  EXPECT_STREQ("\"C:\\srv\\vintrawin.exe\" \"C:\\in\\a b.txt\" AB 12 12", line);
  // Outside text is data, never a format.
  ASSERT_TRUE(FormatSenderCommandLine(line, sizeof(line), "C:\\%s\\v.exe", "C:\\in\\%d%n.txt", "%x", 0));
  EXPECT_STREQ("\"C:\\%s\\v.exe\" \"C:\\in\\%d%n.txt\" %x 0", line);
  // Program, quotes, blanks and the two last arguments add 17 characters, so the line comes to one
  // more than kCommandLineRoom, even before its terminator.
  const std::string file(kCommandLineRoom - 16, 'f');
  EXPECT_FALSE(FormatSenderCommandLine(line, sizeof(line), "C:\\s.exe", file.c_str(), "0", 1));
}

TEST(SenderContract, SenderLivesBesideTheServer) {
  char path[MAX_PATH];
  ASSERT_TRUE(SenderPathBesideExe(path, sizeof(path)));
  EXPECT_EQ(testing_support::ExeDir() + "vintrawin.exe", path);
  // Eight bytes cannot hold even the file name, so the call must report failure instead of giving
  // a shortened path.
  char tooSmall[8];
  EXPECT_FALSE(SenderPathBesideExe(tooSmall, sizeof(tooSmall)));
}

TEST(SenderContract, ResultTextOfEveryCode) {
  // Codes without a text of their own share the general one. That covers gaps in the numbering
  // such as 11 as well as 0xC0000005, the exit code of a process ended by an access violation.
  const std::pair<DWORD, const char*> cases[] = {
      {10, "Invalid argument count!\r\n"},  {12, "Invalid serial number!\r\n"},
      {20, "COM port not found!\r\n"},      {22, "COM cannot be opened!\r\n"},
      {23, "Communication timeout!\r\n"},   {30, "File not found!\r\n"},
      {31, "Invalid input file format!\r\n"}, {32, "Error in input file!\r\n"},
      {40, "CRC error!\r\n"},               {41, "Invalid data received!\r\n"},
      {42, "NACK received (negative answer from the ECR)!\r\n"},
      {51, "Runtime error/exception!\r\n"}, {53, "Error sending data!\r\n"},
      {54, "Error saving check info!\r\n"}, {1, "General error\r\n"},
      {11, "General error\r\n"},            {254, "General error\r\n"},
      {255, "General error\r\n"},           {0xC0000005, "General error\r\n"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.second, SenderResultText(c.first)) << c.first;
}

TEST(SystemError, AppendsTheSystemsTextWithinTheRoom) {
  char expected[512] = {};
  // The expected text is asked of the system at run time because its wording depends on the
  // Windows language.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_ACCESS_DENIED,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), expected, sizeof(expected), nullptr);
  // Were this text empty, the comparison below would pass on the prefix alone.
  ASSERT_NE('\0', expected[0]);
  char message[280] = "Error message: ";
  // The size is that of the whole buffer, and the text is added after the prefix already in it.
  FormatSystemError(ERROR_ACCESS_DENIED, message, sizeof(message));
  EXPECT_EQ(std::string("Error message: ") + expected, message);

  char unknown[280] = "Error message: ";
  // The system has no text for this code, so the fixed fallback sentence is used.
  FormatSystemError(0x2000FFFF, unknown, sizeof(unknown));
  EXPECT_STREQ("Error message: No status information.\r\n", unknown);

  // The full message needs 39 characters but only 23 fit beside the terminator. The prefix takes
  // 15 and the line end 2, leaving 6 for "No sta"; the text is cut so that the line end survives.
  char small[24] = "Error message: ";
  FormatSystemError(0x2000FFFF, small, sizeof(small));
  EXPECT_EQ(23u, std::strlen(small));
  EXPECT_STREQ("Error message: No sta\r\n", small);
}

// Only a failure that comes before anything reaches the printer says "not printed".
TEST(SenderContract, EachOutcomeSaysWhetherTheReceiptMayHavePrinted) {
  // Unlisted codes such as 11 and 99 count as "may have printed", so a new sender code falls on
  // the cautious side until it is classed. A refusal (42) means not printed, while a timeout (23)
  // leaves it open.
  const struct {
    DWORD code;
    // Nonzero only in the two rows where the sender could not be started or its exit code could
    // not be read; the others carry the sender's own exit code.
    DWORD sysError;
    PrintOutcome outcome;
  } cases[] = {
      {0, 0, PrintOutcome::kPrinted},
      {10, 0, PrintOutcome::kNotPrinted},     {12, 0, PrintOutcome::kNotPrinted},
      {20, 0, PrintOutcome::kNotPrinted},     {22, 0, PrintOutcome::kNotPrinted},
      {30, 0, PrintOutcome::kNotPrinted},     {31, 0, PrintOutcome::kNotPrinted},
      {32, 0, PrintOutcome::kNotPrinted},     {42, 0, PrintOutcome::kNotPrinted},
      {kSenderNotStarted, ERROR_FILE_NOT_FOUND, PrintOutcome::kNotPrinted},
      {23, 0, PrintOutcome::kMayHavePrinted}, {40, 0, PrintOutcome::kMayHavePrinted},
      {41, 0, PrintOutcome::kMayHavePrinted}, {51, 0, PrintOutcome::kMayHavePrinted},
      {53, 0, PrintOutcome::kMayHavePrinted}, {54, 0, PrintOutcome::kMayHavePrinted},
      {11, 0, PrintOutcome::kMayHavePrinted}, {99, 0, PrintOutcome::kMayHavePrinted},
      {254, 0, PrintOutcome::kMayHavePrinted},  // a sender's own 254 is any other code
      {3221225477ul, 0, PrintOutcome::kMayHavePrinted},  // a crash
      {kExitCodeUnreadable, ERROR_ACCESS_DENIED, PrintOutcome::kMayHavePrinted},
  };
  for (const auto& c : cases) EXPECT_EQ(c.outcome, OutcomeOf(c.code, c.sysError)) << c.code << " " << c.sysError;
}
