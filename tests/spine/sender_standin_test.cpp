// The sender stand-in honours the sender's command line, journals each run and exits as asked.
#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace testing_support;

namespace {

// Starts a command line the way the server does and returns the process's exit code.
DWORD RunAndWait(std::string commandLine) {
  // Zeroed, so no flag asks for a particular window state. The journal's show value of -1 in the
  // first test rests on this.
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  // With no separate program name, the system takes it from the first part of the command line, so
  // callers quote paths that may hold blanks. The call needs a writable buffer, which the by-value
  // string provides.
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "CreateProcessA failed: " << GetLastError();
    // None of the tests expects this code, so a failed start cannot look like a normal exit.
    return 0xFFFFFFFF;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace

TEST(SenderStandIn, ExitsWithTheCodeTheFileAsksForAndJournalsTheRun) {
  TempDir dir;
  const std::string sender = InstallSender(dir.Path());
  const std::string receipt = dir / "receipt 1.txt";
  ASSERT_TRUE(WriteTextFile(receipt, ReceiptText(42)));

  // The blank in the receipt's name checks that the quotes keep it one argument. With program,
  // file, serial and port, argc is 4.
  EXPECT_EQ(42u, RunAndWait("\"" + sender + "\" \"" + receipt + "\" AB123 3"));

  const auto runs = ReadJournal(dir.Path());
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(4, runs[0].argc);
  EXPECT_EQ(receipt, runs[0].file);
  EXPECT_EQ("AB123", runs[0].serial);
  EXPECT_EQ("3", runs[0].port);
  EXPECT_EQ(static_cast<long long>(ReceiptText(42).size()), runs[0].size);
  EXPECT_EQ(42u, runs[0].exitCode);
  EXPECT_EQ(-1, runs[0].show) << "started without a show request";
}

TEST(SenderStandIn, AnswersMissingFileAndWrongArgumentCountLikeTheSender) {
  TempDir dir;
  const std::string sender = InstallSender(dir.Path());
  const std::string receipt = dir / "r.txt";
  ASSERT_TRUE(WriteTextFile(receipt, "no directives\n"));

  EXPECT_EQ(0u, RunAndWait("\"" + sender + "\" \"" + receipt + "\" 0 1"));
  EXPECT_EQ(30u, RunAndWait("\"" + sender + "\" \"" + (dir / "missing.txt") + "\" 0 1"));
  // The unquoted blank splits the serial in two, which makes five arguments and gives code 10.
  EXPECT_EQ(10u, RunAndWait("\"" + sender + "\" \"" + receipt + "\" A B 1"));  // serial with a blank

  const auto runs = ReadJournal(dir.Path());
  ASSERT_EQ(3u, runs.size());
  // A size of -1 marks a file that was not there, and the run is journalled all the same.
  EXPECT_EQ(-1, runs[1].size);
  EXPECT_EQ(5, runs[2].argc);
}

TEST(SenderStandIn, WaitsAsLongAsTheFileAsks) {
  TempDir dir;
  const std::string sender = InstallSender(dir.Path());
  const std::string receipt = dir / "slow.txt";
  ASSERT_TRUE(WriteTextFile(receipt, ReceiptText(0, 400)));
  const DWORD before = GetTickCount();
  EXPECT_EQ(0u, RunAndWait("\"" + sender + "\" \"" + receipt + "\" 0 1"));
  // The limit is 10 ms under the 400 asked for, because the tick count advances in coarse steps.
  // Unsigned subtraction stays right if the counter wraps.
  EXPECT_GE(GetTickCount() - before, 390u);
}
