// What keeps a receipt printed at most once and never lost at the edges: a file replaced during
// its print, names the code page cannot hold, a share that is away, the receipt journal, and the
// wait for a sender that cannot be waited on.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/dispatch_fixture.h"
#include "engine/engine_globals.h"
#include "engine/file_identity.h"
#include "engine/file_names.h"
#include "engine/message_pump.h"
#include "engine/receipt_journal.h"
#include "engine/send_outcome.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"

using namespace engine_test;
using namespace testing_support;

namespace {

using ReceiptPromise = DispatchFixture;

std::string Tagged(const std::string& id, unsigned long sleepMs = 0, const std::string& marker = std::string()) {
  std::string text = "#id " + id + "\n#sleep " + std::to_string(sleepMs) + "\n";
  if (!marker.empty()) text += "#started " + marker + "\n";
  return text + "RECEIPT\n";
}

size_t SendsOf(const std::vector<SenderRun>& runs, const std::string& id) {
  return static_cast<size_t>(std::count_if(runs.begin(), runs.end(), [&](const SenderRun& run) { return run.id == id; }));
}

bool WaitForFile(const std::string& path, DWORD timeoutMs = 30000) {
  return WaitUntil([&path] { return FileExists(path); }, timeoutMs, 5);
}

bool WriteWide(const std::wstring& path, const std::string& text) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool ExistsWide(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// The read after a print, which takes the volume as given, sees what the full read before it saw,
// and a rewritten or another file is told apart.
TEST(FileIdentity, TheReadOnAKnownVolumeAgreesWithTheFullRead) {
  TempDir dir;
  const std::wstring first = WideFromAnsi(dir.Path() + "first.txt");
  const std::wstring second = WideFromAnsi(dir.Path() + "second.txt");
  ASSERT_TRUE(WriteWide(first, "RECEIPT\n"));
  ASSERT_TRUE(WriteWide(second, "RECEIPT\n"));
  FileIdentity full;
  {
    CHandle file(CreateFileW(first.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file && ReadIdentity(file.Get(), &full));
  }
  EXPECT_EQ(8u, full.nSize);
  EXPECT_NE(0u, full.nIndex);

  FileIdentity again;
  DWORD error = 0;
  ASSERT_EQ(IdentityRead::kRead, ReadIdentityOf(first, WideFromAnsi(dir.Path()), full.dwVolume, &again, &error));
  EXPECT_EQ(full, again);

  FileIdentity other;
  ASSERT_EQ(IdentityRead::kRead, ReadIdentityOf(second, WideFromAnsi(dir.Path()), full.dwVolume, &other, &error));
  EXPECT_NE(full.nIndex, other.nIndex);
  ASSERT_TRUE(WriteWide(first, "RECEIPT, LONGER\n"));
  ASSERT_EQ(IdentityRead::kRead, ReadIdentityOf(first, WideFromAnsi(dir.Path()), full.dwVolume, &again, &error));
  EXPECT_NE(full, again);
  DeleteFileW(first.c_str());
  EXPECT_EQ(IdentityRead::kGone, ReadIdentityOf(first, WideFromAnsi(dir.Path()), full.dwVolume, &again, &error));
}

TEST(FileNames, TheLongNameMustMatchThePatternItself) {
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
  };
  const Case cases[] = {
      {L"a.txt", L"*.txt", true},      {L"A.TXT", L"*.txt", true},       {L"x.txtpart", L"*.txt", false},
      {L"x.txt.bak", L"*.txt", false}, {L"noext", L"*.*", true},         {L"noext", L"no*.*", true},
      {L"r1.txt", L"r?.txt", true},    {L"r12.txt", L"r?.txt", false},   {L"abc", L"a*c", true},
      {L"abcd", L"a*c", false},        {L"aXbXc", L"a*b*c", true},       {L"", L"*", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8FromWide(std::wstring(c.name) + L" " + c.pattern));
    EXPECT_EQ(c.matches, MatchesPattern(c.name, c.pattern));
  }
}

TEST(FileNames, OnlyAnExactConversionNamesTheFile) {
  std::string ansi;
  EXPECT_TRUE(ExactAnsi(L"receipt 7.txt", &ansi));
  EXPECT_EQ("receipt 7.txt", ansi);
  // Cyrillic has no place in a Western code page; "A" with a macron only reaches "A" by best fit.
  EXPECT_FALSE(ExactAnsi(L"\x0447\x0435\x043a.txt", &ansi));
  EXPECT_FALSE(ExactAnsi(L"\x0100" L"b.txt", &ansi));
  EXPECT_EQ(L"\x0447.txt", WideFromUtf8(Utf8FromWide(L"\x0447.txt")));
}

TEST_F(ReceiptPromise, AReceiptReplacedDuringItsPrintIsNotFiledAndTheNewOneIsSentOnce) {
  const std::string marker = m_senderDir / "started";
  ASSERT_TRUE(WriteTextFile(m_in / "same.txt", Tagged("first", 800, marker)));
  std::thread shop([&] {
    // Once the sender holds the first content, the shop software writes the next receipt.
    if (WaitForFile(marker)) WriteTextFile(m_in / "same.txt", Tagged("second"));
  });
  Pass(m_in.Path());
  shop.join();
  EXPECT_EQ(Tagged("second"), ReadTextFile(m_in / "same.txt"));
  EXPECT_TRUE(ListFiles(m_in / "done").empty());
  const auto lines = m_view.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("COM3 red File changed while it was being sent, not filed: \"" + (m_in / "same.txt") +
                "\" is sent again as a new receipt",
            lines.back());
  EXPECT_EQ(0u, m_claims.Count());

  Pass(m_in.Path());
  const auto runs = Journal();
  EXPECT_EQ(1u, SendsOf(runs, "first"));
  EXPECT_EQ(1u, SendsOf(runs, "second"));
  EXPECT_EQ(Tagged("second"), ReadTextFile(m_in / "done\\same.txt"));
}

// A name outside the code page reaches the sender by its short alias when it has an exact one;
// otherwise it goes to error\ under its own name with one red line. Either way: never a flood,
// never sent under another file's name, never lost.
TEST_F(ReceiptPromise, NamesTheCodePageCannotHoldAreSentByTheirAliasOrFiledOnce) {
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

TEST_F(ReceiptPromise, APatternMatchThroughTheShortAliasOnlyIsNoMatch) {
  ASSERT_TRUE(WriteTextFile(m_in / "x.txtpart", Tagged("part")));
  ASSERT_TRUE(WriteTextFile(m_in / "y.txt", Tagged("receipt")));
  Pass(m_in / "*.txt");
  const auto runs = Journal();
  EXPECT_EQ(0u, SendsOf(runs, "part"));
  EXPECT_EQ(1u, SendsOf(runs, "receipt"));
  EXPECT_TRUE(FileExists(m_in / "x.txtpart"));
}

// A printed file whose folder is away (a share that dropped) is neither forgotten nor sent again;
// it is filed once the folder is back.
TEST_F(ReceiptPromise, APrintedFileWhoseFolderIsAwayIsKeptUntilItCanBeFiled) {
  TempDir root;
  const std::string folder = root / "share";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(folder + "\\done", "not a folder"));
  ASSERT_TRUE(WriteTextFile(folder + "\\a.txt", Tagged("a")));
  const LogTarget log{3, m_view.Get(), nullptr, false};
  // Only *.txt: the plain file "done" that blocks the filing is no receipt.
  const std::string scanPath = folder + "\\*.txt";
  Pass(scanPath);
  ASSERT_EQ(1u, m_state.unfiled.size());

  ASSERT_TRUE(MoveFileA(folder.c_str(), (root / "away").c_str()));
  for (int cycle = 0; cycle < 3; ++cycle) {
    RetryUnfiled(log, m_state);
    Pass(scanPath);
  }
  EXPECT_EQ(1u, m_state.unfiled.size());
  EXPECT_EQ(1u, m_claims.Count());

  ASSERT_TRUE(MoveFileA((root / "away").c_str(), folder.c_str()));
  ASSERT_TRUE(DeleteFileA((folder + "\\done").c_str()));
  RetryUnfiled(log, m_state);
  Pass(scanPath);
  EXPECT_TRUE(m_state.unfiled.empty());
  EXPECT_EQ(Tagged("a"), ReadTextFile(folder + "\\done\\a.txt"));
  EXPECT_EQ(1u, SendsOf(Journal(), "a"));
}

// A handle that may not be waited on must not read as "ended" while the sender still prints.
TEST_F(ReceiptPromise, ASenderThatCannotBeWaitedOnIsAskedUntilItHasEnded) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText(42, 600)));
  const CHandle queryOnly = StartSenderWithRights(3, PROCESS_QUERY_INFORMATION);
  ASSERT_TRUE(queryOnly);
  DWORD sysError = 0;
  bool stopped = false;
  EXPECT_EQ(42u, WaitForSender(queryOnly.Get(), &sysError, nullptr, &stopped));
  EXPECT_EQ(0u, sysError);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(1u, Journal().size());
}

TEST(MessagePump, HandlesBeyondTheFirstGroupAreLookedAtToo) {
  std::vector<CHandle> owners;
  std::vector<HANDLE> events;
  for (int i = 0; i < 70; ++i) {
    owners.emplace_back(CreateEventA(nullptr, TRUE, TRUE, nullptr));
    events.push_back(owners.back().Get());
  }
  EXPECT_TRUE(WaitHandlingSentMessages(events, 0).empty());
  ResetEvent(events[66]);
  EXPECT_EQ((std::vector<HANDLE>{events[66]}), WaitHandlingSentMessages(events, 0));
}

TEST(ReceiptJournal, OpenSendsSurviveTheProcessAndTheFileIsEmptiedWhenNoneIsOpen) {
  TempDir dir;
  const std::string path = dir / "server.journal";
  FileIdentity identity;
  identity.nSize = 12;
  identity.nLastWrite = 0x01DB000012345678ull;
  identity.dwVolume = 7;
  identity.nIndex = 99;
  const std::wstring cyrillic = L"\x0447\x0435\x043a.txt";
  {
    CReceiptJournal journal(path);
    DWORD error = 0;
    ASSERT_TRUE(journal.Open(&error));
    const unsigned printing = journal.Sent(3, "C:\\in\\a.txt", L"C:\\in\\", L"a.txt", identity);
    const unsigned printed = journal.Sent(12, "C:\\in\\CHEK~1.TXT", L"C:\\in\\", cyrillic, identity);
    const unsigned filed = journal.Sent(3, "C:\\in\\b.txt", L"C:\\in\\", L"b.txt", identity);
    ASSERT_NE(0u, printing);
    journal.Ended(printed, 42, 0);
    journal.Ended(filed, 0, 0);
    journal.Closed(filed, "done");
    EXPECT_EQ(ERROR_SUCCESS, journal.TakeWriteError());
  }  // the process dies here, as far as the journal can tell

  CReceiptJournal reread(path);
  const auto open = reread.OpenEntries();
  ASSERT_EQ(2u, open.size());
  EXPECT_EQ(3, open[0].nPort);
  EXPECT_EQ("C:\\in\\a.txt", open[0].strSent);
  EXPECT_EQ(L"a.txt", open[0].wstrName);
  EXPECT_FALSE(open[0].bEnded);
  EXPECT_EQ(identity, open[0].identity);
  EXPECT_EQ(12, open[1].nPort);
  EXPECT_EQ(cyrillic, open[1].wstrName);
  EXPECT_EQ(L"C:\\in\\", open[1].wstrBase);
  EXPECT_TRUE(open[1].bEnded);
  EXPECT_EQ(42u, open[1].dwCode);

  DWORD error = 0;
  ASSERT_TRUE(reread.Open(&error));
  const unsigned next = reread.Sent(3, "C:\\in\\c.txt", L"C:\\in\\", L"c.txt", identity);
  EXPECT_GT(next, open[1].nSeq);
  for (const JournalEntry& entry : open) reread.Closed(entry.nSeq, "error");
  EXPECT_NE("", ReadTextFile(path));
  reread.Closed(next, "done");
  EXPECT_EQ("", ReadTextFile(path));
}

TEST(ReceiptJournal, AJournalThatCannotBeWrittenSaysWhyAndRecordsNothing) {
  TempDir dir;
  CReceiptJournal journal(dir / "no such folder\\server.journal");
  DWORD error = 0;
  EXPECT_FALSE(journal.Open(&error));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), error);
  EXPECT_EQ(0u, journal.Sent(3, "C:\\in\\a.txt", L"C:\\in\\", L"a.txt", FileIdentity()));
  EXPECT_TRUE(journal.OpenEntries().empty());
}
