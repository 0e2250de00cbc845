// Filing a receipt after its sender ended: taken names in done\, files that cannot be filed yet,
// files that change or go meanwhile, an exit code that cannot be read, names the sender cannot
// be given, and a folder that is away.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/dispatch_fixture.h"
#include "engine/engine_globals.h"
#include "engine/file_names.h"
#include "engine/receipt_filing.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"
#include "support/window_text.h"

using namespace engine_test;
using namespace testing_support;

namespace {

using ReceiptFiling = DispatchFixture;

// The line the pass writes when a file cannot be moved into its subfolder.
std::string NotFiledLine(int port, const std::string& file, const char* subfolder, DWORD error) {
  std::string text = SystemText(error);
  text.resize(text.size() - 2);
  return "COM" + std::to_string(port) + " red Could not file \"" + file + "\" into " + subfolder + ": " + text;
}

}  // namespace

TEST_F(ReceiptFiling, ANameTakenInDoneKeepsTheOlderFileAndFilesTheNewOneBesideIt) {
  ASSERT_TRUE(CreateDirectoryA((m_in / "done").c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(m_in / "done\\receipt.txt", "older receipt"));
  for (int i = 2; i <= 3; ++i) {
    const std::string text = ReceiptText() + "copy " + std::to_string(i);
    ASSERT_TRUE(WriteTextFile(m_in / "receipt.txt", text));
    Pass(m_in.Path());
    EXPECT_EQ(text, ReadTextFile(m_in / ("done\\receipt (" + std::to_string(i) + ").txt")));
  }
  EXPECT_EQ("older receipt", ReadTextFile(m_in / "done\\receipt.txt"));
  EXPECT_EQ((std::vector<std::string>{"receipt (2).txt", "receipt (3).txt", "receipt.txt"}), ListFiles(m_in / "done"));
  EXPECT_EQ(2u, Journal().size());
  const auto lines = m_view.Lines();
  EXPECT_EQ(2, std::count(lines.begin(), lines.end(), "COM3 green File successfully sent!"));
  EXPECT_EQ(4u, lines.size());
}

// A plain file named "done" stands where the subfolder should be, so the move cannot succeed;
// the pattern takes only *.txt, so the blocker itself is not a receipt.
TEST_F(ReceiptFiling, AFileThatCannotBeFiledStaysIsSaidOnceAndIsNotSentAgain) {
  ASSERT_TRUE(WriteTextFile(m_in / "done", "not a folder"));
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  const std::string scanPath = m_in / "*.txt";

  Pass(scanPath);
  const auto lines = m_view.Lines();
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("COM3 green File successfully sent!", lines[1]);
  EXPECT_EQ(NotFiledLine(3, m_in / "a.txt", "done\\", ERROR_PATH_NOT_FOUND), lines[2]);
  EXPECT_TRUE(FileExists(m_in / "a.txt"));

  // Later cycles neither send it again nor say more, while the filing keeps failing.
  for (int cycle = 0; cycle < 3; ++cycle) {
    Carry();
    Pass(scanPath);
  }
  EXPECT_EQ(1u, Journal().size());
  EXPECT_EQ(lines, m_view.Lines());
  EXPECT_TRUE(FileExists(m_in / "a.txt"));

  // Once the way is free the next cycle files it, silently and without sending it again.
  ASSERT_TRUE(DeleteFileA((m_in / "done").c_str()));
  Carry();
  Pass(scanPath);
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "done"));
  EXPECT_FALSE(FileExists(m_in / "a.txt"));
  EXPECT_EQ(1u, Journal().size());
  EXPECT_EQ(lines, m_view.Lines());
  EXPECT_EQ(0u, m_ledger.CountIn(ReceiptState::kUnfiled));
  EXPECT_EQ(0u, m_ledger.Count());
}

TEST_F(ReceiptFiling, AnUnfiledFileThatChangesIsANewReceiptAndOneThatGoesIsForgotten) {
  ASSERT_TRUE(WriteTextFile(m_in / "error", "not a folder"));
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText(42)));
  const std::string scanPath = m_in / "*.txt";
  Pass(scanPath);
  ASSERT_EQ(1u, m_ledger.CountIn(ReceiptState::kUnfiled));

  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText(42) + "a new receipt under the old name\n"));
  Carry();
  Pass(scanPath);
  const auto runs = Journal();
  ASSERT_EQ(2u, runs.size());
  EXPECT_NE(runs[0].size, runs[1].size);
  ASSERT_EQ(1u, m_ledger.CountIn(ReceiptState::kUnfiled));

  ASSERT_TRUE(DeleteFileA((m_in / "a.txt").c_str()));
  Carry();
  EXPECT_EQ(0u, m_ledger.CountIn(ReceiptState::kUnfiled));
  EXPECT_EQ(0u, m_ledger.Count());
}

TEST_F(ReceiptFiling, AnExitCodeThatCannotBeReadIsSaidInMaroonAndTheFileGoesToError) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  // A handle that may only wait: its exit code cannot be read.
  const CHandle waitOnly = StartSenderWithRights(2, SYNCHRONIZE);
  ASSERT_TRUE(waitOnly);
  DWORD sysError = 0;
  bool stopped = false;
  const DWORD code = WaitForSender(waitOnly.Get(), &sysError, nullptr, &stopped);
  EXPECT_EQ(kExitCodeUnreadable, code);
  ASSERT_NE(0u, sysError);

  ASSERT_TRUE(CreateDirectoryA((m_in / "error").c_str(), nullptr));
  ReceiptFile file;
  file.nPort = 2;
  file.strSent = m_in / "a.txt";
  file.wstrBase = WideFromAnsi(m_in.Path());
  file.wstrName = L"a.txt";
  Receipt* receipt = m_ledger.Claim(file, "a", m_state.Owner());
  ASSERT_NE(nullptr, receipt);
  Concluded concluded = Concluded::kKept;
  RunPumping([&] { concluded = ConcludeSend(Log(2, true), *receipt, code, sysError, m_ledger); });
  EXPECT_EQ(Concluded::kFiled, concluded);
  EXPECT_EQ(0u, m_ledger.Count());
  std::string systemText = SystemText(sysError);
  systemText.resize(systemText.size() - 2);
  // Nobody knows how the sender ended: the receipt may have printed.
  const std::string mayHave = "The receipt may have been printed: check the printer before putting the file back.";
  EXPECT_EQ((std::vector<std::string>{"COM2 maroon Error getting exit code!", "COM2 maroon Error message: " + systemText,
                                      "COM2 red " + mayHave}),
            m_view.Lines());
  const std::string title = server_window::kAppTitle;
  EXPECT_EQ((std::vector<std::string>{"Balloon 2 12 " + title + "|Error getting exit code!\r\n",
                                      "Balloon 2 12 " + title + "|" + mayHave + "\r\n"}),
            m_tray.Balloons());
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "error"));
}

// A receipt whose file changed between the look before its send and the look after it: nobody
// knows which content the printer got (a rewrite before the sender read it prints the new one), so
// it is filed into error\ with a red line and its balloon, and nothing of it is sent again.
TEST_F(ReceiptFiling, AReceiptThatChangesWhileItPrintsGoesToErrorAndIsNeverSentAgain) {
  const struct {
    const char* what;
    bool beforeTheSenderReads;  // the sender takes a while to open its input, and the shop rewrites meanwhile
    bool senderWritesBack;      // the sender itself appends to its input
  } cases[] = {
      {"rewritten after the sender read it", false, false},
      {"rewritten before the sender read it", true, false},
      {"written to by the sender itself", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir in;
    const std::string marker = m_senderDir / ("started-" + std::to_string(&c - cases));
    const std::string file = in / "same.txt";
    std::string first = Tagged("first", 600, c.beforeTheSenderReads ? std::string() : marker);
    if (c.senderWritesBack) first = "#writeback\n" + first;
    ASSERT_TRUE(WriteTextFile(file, first));
    if (c.beforeTheSenderReads) SetEnvironmentVariableA("VINTRAWIN_OPEN_DELAY_MS", "1500");
    std::thread shop([&] {
      if (c.senderWritesBack) return;
      if (c.beforeTheSenderReads) {
        // The server has started the sender: it holds the file's claim, the sender has not opened it.
        WaitUntil([&] { return m_ledger.CountIn(ReceiptState::kRunning) == 1; }, 30000, 5);
        Sleep(300);
      } else {
        WaitForFile(marker);
      }
      WriteTextFile(file, Tagged("second"));
    });
    Pass(in.Path(), 3, true);
    shop.join();
    SetEnvironmentVariableA("VINTRAWIN_OPEN_DELAY_MS", nullptr);
    EXPECT_TRUE(ListFiles(in.Path()).empty());
    EXPECT_TRUE(ListFiles(in / "done").empty());
    EXPECT_EQ((std::vector<std::string>{"same.txt"}), ListFiles(in / "error"));
    const std::string line = "File changed while it was being printed, nobody knows which content the printer got: \"" +
                             file + "\" is in error\\; check the printer before putting it back";
    const auto lines = m_view.Lines();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "COM3 red " + line)) << ::testing::PrintToString(lines);
    const auto balloons = m_tray.Balloons();
    EXPECT_EQ(1, std::count(balloons.begin(), balloons.end(),
                            "Balloon 2 12 " + std::string(server_window::kAppTitle) + "|" + line + "\r\n"));
    EXPECT_EQ(0u, m_ledger.Count());
    Pass(in.Path());
    const auto runs = Journal();
    EXPECT_EQ(1u, SendsOf(runs, "first") + SendsOf(runs, "second")) << "one sender run in all";
    // Which content it printed depends on when the sender read it: never both, never twice.
    const std::string printed = c.beforeTheSenderReads ? "second" : "first";
    EXPECT_EQ(1u, SendsOf(runs, printed));
    DeleteFileA((m_senderDir / "vintrawin.journal").c_str());
  }
}

// A name outside the code page reaches the sender by its short alias when it has an exact one;
// otherwise it goes to error\ under its own name with one red line. Either way: never a flood,
// never sent under another file's name, never lost.
TEST_F(ReceiptFiling, NamesTheCodePageCannotHoldAreSentByTheirAliasOrFiledOnce) {
  const std::wstring base = WideFromAnsi(m_in.Path());
  struct Case {
    const wchar_t* name;
    const char* id;
  };
  const Case cases[] = {
      {L"\x0447\x0435\x043a-\x2116" L"1.txt", "cyrillic"},  // outside the code page
      {L"\x0100" L"b.txt", "macron"},                       // best fit would make it "Ab.txt"
  };
  ASSERT_TRUE(WriteTextFile(m_in / "Ab.txt", Tagged("plain")));
  for (const Case& c : cases) ASSERT_TRUE(WriteWide(base + c.name, Tagged(c.id)));
  for (int pass = 0; pass < 3; ++pass) Pass(m_in.Path());

  const auto runs = Journal();
  EXPECT_EQ(1u, SendsOf(runs, "plain"));
  EXPECT_EQ(Tagged("plain"), ReadTextFile(m_in / "done\\Ab.txt"));
  const auto lines = m_view.Lines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_FALSE(ExistsWide(base + c.name));
    const size_t sends = SendsOf(runs, c.id);
    EXPECT_LE(sends, 1u);
    const size_t refusals = static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("File name cannot be handed to vintrawin.exe, not sent: \"" + AnsiForLog(base + c.name)) !=
             std::string::npos;
    }));
    if (sends == 1) {
      // Through the alias: filed under its real name.
      EXPECT_TRUE(ExistsWide(base + L"done\\" + c.name));
      EXPECT_EQ(0u, refusals);
    } else {
      EXPECT_TRUE(ExistsWide(base + L"error\\" + c.name));
      EXPECT_EQ(1u, refusals);
    }
  }
}

// A printed file whose folder is away (a share that dropped) is neither forgotten nor sent again;
// it is filed once the folder is back.
TEST_F(ReceiptFiling, APrintedFileWhoseFolderIsAwayIsKeptUntilItCanBeFiled) {
  TempDir root;
  const std::string folder = root / "share";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(folder + "\\done", "not a folder"));
  ASSERT_TRUE(WriteTextFile(folder + "\\a.txt", Tagged("a")));
  // Only *.txt: the plain file "done" that blocks the filing is no receipt.
  const std::string scanPath = folder + "\\*.txt";
  Pass(scanPath);
  ASSERT_EQ(1u, m_ledger.CountIn(ReceiptState::kUnfiled));

  ASSERT_TRUE(MoveFileA(folder.c_str(), (root / "away").c_str()));
  for (int cycle = 0; cycle < 3; ++cycle) {
    Carry();
    Pass(scanPath);
  }
  EXPECT_EQ(1u, m_ledger.CountIn(ReceiptState::kUnfiled));
  EXPECT_EQ(1u, m_ledger.Count());

  ASSERT_TRUE(MoveFileA((root / "away").c_str(), folder.c_str()));
  ASSERT_TRUE(DeleteFileA((folder + "\\done").c_str()));
  Carry();
  Pass(scanPath);
  EXPECT_EQ(0u, m_ledger.CountIn(ReceiptState::kUnfiled));
  EXPECT_EQ(Tagged("a"), ReadTextFile(folder + "\\done\\a.txt"));
  EXPECT_EQ(1u, SendsOf(Journal(), "a"));
}
