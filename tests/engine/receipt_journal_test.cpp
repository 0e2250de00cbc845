// The receipt journal's file: records that survive the process, a damaged end cut back, damage
// in the middle said and what it names kept, lines of the earlier format still read, and a
// journal written anew in one step.
#include <gtest/gtest.h>

#include "engine/file_names.h"
#include "engine/journal_records.h"
#include "engine/receipt_journal.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

Receipt Sent(unsigned id, const std::wstring& name) {
  Receipt receipt;
  receipt.nId = id;
  receipt.file.nPort = 12;
  receipt.file.wstrBase = L"C:\\in\\";
  receipt.file.wstrName = name;
  receipt.file.strSent = "C:\\in\\" + AnsiForLog(name);
  receipt.file.identity.nSize = 12;
  receipt.file.identity.nLastWrite = 0x01DB000012345678ull;
  receipt.file.identity.dwVolume = 7;
  receipt.file.identity.nIndex = 90 + id;
  return receipt;
}

Receipt Ended(unsigned id, DWORD code) {
  Receipt receipt = Sent(id, L"x.txt");
  receipt.dwCode = code;
  return receipt;
}

}  // namespace

TEST(JournalRecords, WhatIsWrittenIsReadBackAndClosedSendsAreGone) {
  const std::wstring cyrillic = L"\x0447\x0435\x043a.txt";
  Receipt running = Sent(2, cyrillic);
  running.dwPid = 4242;
  running.nSenderStarted = 0x01DB0000AAAABBBBull;
  const std::string text = SentRecord(Sent(1, L"a.txt")) + SentRecord(running) + RunningRecord(running) +
                           SentRecord(Sent(3, L"b.txt")) + EndedRecord(Ended(3, 42)) + SentRecord(Sent(4, L"c.txt")) +
                           EndedRecord(Ended(4, 0)) + ClosedRecord(4, "done");
  const JournalReading reading = ReadJournalText(text);
  EXPECT_FALSE(reading.bDamagedEnd);
  EXPECT_EQ(0u, reading.nBadRecords);
  EXPECT_EQ(text.size(), reading.nWholeBytes);
  EXPECT_EQ(5u, reading.nNextId);
  ASSERT_EQ(3u, reading.open.size());
  const Receipt& a = reading.open.at(1);
  EXPECT_EQ(ReceiptState::kSent, a.state);
  EXPECT_EQ(12, a.file.nPort);
  EXPECT_EQ("C:\\in\\a.txt", a.file.strSent);
  EXPECT_EQ(Sent(1, L"a.txt").file.identity, a.file.identity);
  const Receipt& r = reading.open.at(2);
  EXPECT_EQ(ReceiptState::kRunning, r.state);
  EXPECT_EQ(cyrillic, r.file.wstrName);
  EXPECT_EQ(4242u, r.dwPid);
  EXPECT_EQ(0x01DB0000AAAABBBBull, r.nSenderStarted);
  EXPECT_EQ(ReceiptState::kEnded, reading.open.at(3).state);
  EXPECT_EQ(42u, reading.open.at(3).dwCode);
}

// Where a power cut or a crash can leave the journal, and what is read from it.
TEST(JournalRecords, DamageIsToldFromWholeRecords) {
  const std::string a = SentRecord(Sent(1, L"a.txt"));
  const std::string b = SentRecord(Sent(2, L"b.txt"));
  std::string altered = b;
  altered[altered.find("\t12\t") + 1] = 'x';  // one byte overwritten: the check field no longer fits
  const std::string zeros(512, '\0');
  const struct {
    const char* what;
    std::string text;
    size_t open;          // sends read as open
    bool damagedEnd;
    size_t bad;
    size_t whole;         // bytes up to the end of the last whole record
  } cases[] = {
      {"a record cut at its end", a + b.substr(0, 30), 1, true, 0, a.size()},
      {"a closing record cut: it closes nothing", a + ClosedRecord(1, "done").substr(0, 3), 1, true, 0, a.size()},
      {"a zero-filled end", a + zeros, 1, true, 0, a.size()},
      {"a record written after a stretch of zeros", a + zeros + b, 2, false, 0, a.size() + zeros.size() + b.size()},
      {"a record overwritten before a whole one: what it names is kept", altered + a, 2, false, 1, altered.size() + a.size()},
      {"a record overwritten at the end: what it names is kept", a + altered, 2, true, 0, a.size()},
      {"garbage only", std::string("\x7f\x45LF\x01\x02\r\n\xff\xfe"), 0, true, 0, 0},
      {"the earlier format without check fields", "S\t1\t3\t12\t5\t7\t99\tC:\\in\\a.txt\tC:\\in\\\ta.txt\r\nE\t1\t42\t0\r\n",
       1, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalReading reading = ReadJournalText(c.text);
    EXPECT_EQ(c.open, reading.open.size());
    EXPECT_EQ(c.damagedEnd, reading.bDamagedEnd);
    EXPECT_EQ(c.bad, reading.nBadRecords);
    if (c.whole) {
      EXPECT_EQ(c.whole, reading.nWholeBytes);
    }
  }
  // The earlier format's send, ended with 42.
  const JournalReading earlier = ReadJournalText(cases[7].text);
  ASSERT_EQ(1u, earlier.open.count(1));
  EXPECT_EQ(ReceiptState::kEnded, earlier.open.at(1).state);
  EXPECT_EQ(42u, earlier.open.at(1).dwCode);
  // The overwritten send still names its file, so that file is held as possibly printed.
  const JournalReading salvaged = ReadJournalText(altered + a);
  bool named = false;
  for (const auto& open : salvaged.open) named = named || open.second.file.wstrName == L"b.txt";
  EXPECT_TRUE(named);
}

TEST(ReceiptJournal, ReadsWhatIsThereAndWritesItAnewInOneStep) {
  TempDir dir;
  const std::string path = dir / "server.journal";
  const std::string earlier = SentRecord(Sent(1, L"a.txt")) + SentRecord(Sent(2, L"b.txt"));
  ASSERT_TRUE(WriteTextFile(path, earlier));
  // A crash while the journal was written anew leaves the half-written copy beside it.
  ASSERT_TRUE(WriteTextFile(path + ".new", "S\t9\thalf"));
  CReceiptJournal journal(path);
  std::string text;
  bool readFailed = true;
  DWORD error = 0;
  ASSERT_EQ(JournalOpening::kOpen, journal.Open(&text, &readFailed, &error));
  EXPECT_FALSE(readFailed);
  EXPECT_EQ(earlier, text);

  const std::string kept = SentRecord(Sent(2, L"b.txt"));
  ASSERT_TRUE(journal.Rewrite(kept, &error));
  EXPECT_EQ(kept, ReadTextFile(path));
  EXPECT_FALSE(FileExists(path + ".new"));
  const std::string closing = ClosedRecord(2, "done");
  ASSERT_TRUE(journal.Append(closing, false, &error));
  EXPECT_EQ(kept + closing, ReadTextFile(path));
  EXPECT_EQ((kept + closing).size(), journal.Bytes());
  ASSERT_TRUE(journal.Rewrite("", &error));
  EXPECT_EQ("", ReadTextFile(path));

  std::string copy;
  ASSERT_TRUE(journal.Append(kept, true, &error));
  ASSERT_TRUE(journal.KeepCopy(&copy, &error));
  EXPECT_EQ(0u, copy.find(path + ".damaged-"));
  EXPECT_EQ(kept, ReadTextFile(copy));
}
