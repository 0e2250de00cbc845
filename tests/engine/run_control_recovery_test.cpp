// What a Start finds in the receipt journal after the server died: each place the server can die
// at, and each way the journal can be damaged. A receipt is never sent again unless it certainly
// did not print; whatever may have printed is filed into error\ with a red line.
#include <gtest/gtest.h>

#include <functional>

#include "engine/file_names.h"
#include "engine/journal_records.h"
#include "engine/run_control_fixture.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"

using namespace engine_test;
using namespace testing_support;

namespace {

ULONGLONG StartedAt(HANDLE process) {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(process, &created, &exited, &kernel, &user);
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// A send of the file as the earlier run recorded it, numbered 1.
Receipt SendOf(const std::string& folder, const std::string& name) {
  Receipt receipt;
  receipt.nId = 1;
  receipt.file.nPort = 3;
  receipt.file.strSent = folder + name;
  receipt.file.wstrBase = WideFromAnsi(folder);
  receipt.file.wstrName = WideFromAnsi(name);
  receipt.file.identity = IdentityOf(folder + name);
  return receipt;
}

class RunControlRecovery : public RunControlTest {
 protected:
  // Starts the sender on the file as the earlier run would have, and gives its process.
  CHandle StartSenderOn(const std::string& path) {
    char commandLine[kCommandLineRoom];
    CHandle process;
    DWORD sysError = 0;
    EXPECT_TRUE(FormatSenderCommandLine(commandLine, sizeof(commandLine), m_sender.c_str(), path.c_str(), "0", 3));
    EXPECT_TRUE(StartSender(commandLine, &process, &sysError)) << sysError;
    return process;
  }
  bool Settled(const std::string& folder, const std::string& name, const char* bin) {
    return PumpUntil([&] { return FileExists(folder + bin + "\\" + name) && !FileExists(folder + name); }, 30000);
  }
};

}  // namespace

TEST_F(RunControlRecovery, EachPlaceTheServerCanDieAtIsFinishedWithoutASecondPrint) {
  const std::string interrupted =
      "COM3 red Print interrupted (the server ended while sending \"%s\"): check the printer before putting the file back";
  struct Case {
    const char* where;
    // The journal the earlier run left, for the receipt r.txt in folder; sender: a process the
    // test started on it as the earlier run would have (only where the case needs one).
    std::function<std::string(Receipt& r, CHandle& sender)> journal;
    const char* bin;        // where r.txt ends up
    size_t senderRuns;      // stand-in runs in all, the test's own included
    bool interruptedLine;   // "Print interrupted" said
    bool damagedLine;       // the journal said to be damaged
    // The sender ended before the next start: where the system still gives its exit code, the
    // receipt is filed by it (done, no line); where it does not, the print is interrupted.
    bool byExitCodeWhenKnown = false;
  };
  bool exitCodeKnown = false;
  const Case cases[] = {
      {"after its send was recorded, before the sender started", [](Receipt& r, CHandle&) { return SentRecord(r); },
       "error", 0, true, false},
      {"while the sender still prints",
       [this](Receipt& r, CHandle& sender) {
         sender = StartSenderOn(r.file.strSent);
         r.dwPid = GetProcessId(sender.Get());
         r.nSenderStarted = StartedAt(sender.Get());
         return SentRecord(r) + RunningRecord(r);
       },
       "done", 1, false, false},
      {"while the sender printed; it has ended by the next start",
       [this, &exitCodeKnown](Receipt& r, CHandle&) {
         CHandle gone = StartSenderOn(r.file.strSent);
         WaitForSingleObject(gone.Get(), 30000);
         r.dwPid = GetProcessId(gone.Get());
         r.nSenderStarted = StartedAt(gone.Get());
         gone.Close();
         exitCodeKnown = CHandle(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, r.dwPid)).IsValid();
         return SentRecord(r) + RunningRecord(r);
       },
       "error", 1, true, false, true},
      {"after the sender ended with 0", [](Receipt& r, CHandle&) { return SentRecord(r) + EndedRecord(r); }, "done", 0,
       false, false},
      {"after the sender ended with 42",
       [](Receipt& r, CHandle&) {
         r.dwCode = 42;
         return SentRecord(r) + EndedRecord(r);
       },
       "error", 0, false, false},
      {"while the journal was written anew (its copy half written)",
       [this](Receipt& r, CHandle&) {
         WriteTextFile(JournalPath() + ".new", SentRecord(r).substr(0, 20));
         return SentRecord(r);
       },
       "error", 0, true, false},
      {"while its end was recorded (a cut record)",
       [](Receipt& r, CHandle&) { return SentRecord(r) + EndedRecord(r).substr(0, 6); }, "error", 0, true, true},
      {"with a power cut that left zeros after the records",
       [](Receipt& r, CHandle&) { return SentRecord(r) + std::string(4096, '\0'); }, "error", 0, true, true},
      {"with its send's record overwritten, a whole record after it",
       [](Receipt& r, CHandle&) {
         std::string damaged = SentRecord(r);
         damaged[2] = 'x';
         Receipt other;
         other.nId = 2;
         other.file = r.file;
         other.file.wstrName = L"other.txt";
         other.file.strSent = AnsiForLog(other.file.FullPath());
         return damaged + SentRecord(other);
       },
       "error", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string folder = Folder({{"r.txt", ReceiptText(0, 1500)}});
    const size_t runsBefore = Journal().size();
    const size_t linesBefore = m_view.Lines().size();
    m_run.reset();
    DeleteFileA(JournalPath().c_str());
    Receipt receipt = SendOf(folder, "r.txt");
    CHandle sender;
    ASSERT_TRUE(WriteTextFile(JournalPath(), c.journal(receipt, sender)));
    m_run = std::make_unique<CRunControl>(JournalPath());

    const bool byCode = c.byExitCodeWhenKnown && exitCodeKnown;
    m_run->OnStart(Request({{"COM3", folder}}));
    ASSERT_TRUE(Settled(folder, "r.txt", byCode ? "done" : c.bin));
    PumpUntil(nullptr, 700);
    m_run->OnStop();
    // The stand-in journals a run when it ends: wait for the one the test started, if any.
    EXPECT_TRUE(PumpUntil([&] { return Journal().size() >= runsBefore + c.senderRuns; }));
    EXPECT_EQ(runsBefore + c.senderRuns, Journal().size()) << "sent again";
    const auto all = m_view.Lines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(linesBefore), all.end());
    char line[512];
    std::snprintf(line, sizeof(line), interrupted.c_str(), (folder + "r.txt").c_str());
    EXPECT_EQ(c.interruptedLine && !byCode ? 1 : 0, std::count(lines.begin(), lines.end(), line)) << ::testing::PrintToString(lines);
    const bool damaged = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("- red The receipt journal \"") == 0 && l.find("\" was damaged (") != std::string::npos;
    });
    EXPECT_EQ(c.damagedLine, damaged) << ::testing::PrintToString(lines);
    EXPECT_EQ(0u, m_run->Ledger().Count());
  }
}

// A journal of which nothing can be read could have named any file that was waiting when the
// server ended: those are not sent but filed into error\, while a receipt that arrives after it
// is sent as usual.
TEST_F(RunControlRecovery, AJournalOfWhichNothingCanBeReadHoldsBackWhatIsOlderThanIt) {
  const std::string folder = Folder({{"older.txt", ReceiptText()}});
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER earlier;
  earlier.LowPart = now.dwLowDateTime;
  earlier.HighPart = now.dwHighDateTime;
  earlier.QuadPart -= 600ull * 10000000ull;  // ten minutes ago
  FILETIME past = {earlier.LowPart, earlier.HighPart};
  {
    CHandle file(CreateFileA((folder + "older.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file && SetFileTime(file.Get(), nullptr, nullptr, &past));
  }
  m_run.reset();
  ASSERT_TRUE(WriteTextFile(JournalPath(), std::string("\x7f\x45LF\x02\x01\x01 not a journal \xff\xfe\r\n")));
  m_run = std::make_unique<CRunControl>(JournalPath());
  m_run->OnStart(Request({{"COM3", folder}}));
  ASSERT_TRUE(Settled(folder, "older.txt", "error"));
  ASSERT_TRUE(WriteTextFile(folder + "newer.txt", ReceiptText()));
  ASSERT_TRUE(Settled(folder, "newer.txt", "done"));
  m_run->OnStop();
  const auto runs = Journal();
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(folder + "newer.txt", runs[0].file);
  EXPECT_EQ(1u, CountLines("COM3 red Not sent: \"" + folder + "older.txt\" may have been printing when the server ended "
                           "(its receipt journal could not be read): check the printer before putting the file back"));
  const auto lines = m_view.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(0u, lines[0].find("- red The receipt journal \"" + JournalPath() + "\" was damaged (nothing in it can be read"))
      << lines[0];
  // Kept as it was, beside the journal begun anew.
  bool kept = false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((JournalPath() + ".damaged-*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    kept = ReadTextFile(m_senderDir / found.cFileName).find("not a journal") != std::string::npos;
    FindClose(search);
  }
  EXPECT_TRUE(kept);
}

// Two servers on one journal would each send the same receipts: the second does not scan.
TEST_F(RunControlRecovery, ASecondServerOnTheSameJournalDoesNotScan) {
  const std::string folder = Folder({{"r.txt", ReceiptText()}});
  CReceiptLedger other(JournalPath());
  ASSERT_EQ(JournalOpening::kOpen, other.OpenJournal().opening);
  m_run->OnStart(Request({{"COM3", folder}}));
  EXPECT_EQ(RunState::kIdle, m_run->GetState());
  PumpUntil(nullptr, 1200);
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(FileExists(folder + "r.txt"));
  EXPECT_EQ(1u, CountLines("- red The receipt journal \"" + JournalPath() + "\" is in use by another program, most "
                           "likely another server of this folder: this one does not scan, so that no receipt is "
                           "printed twice"))
      << ::testing::PrintToString(m_view.Lines());
}

// A relative path in a job names a folder beside the server, whatever the process's current
// directory is (a file dialog may have moved it).
TEST_F(RunControlRecovery, ARelativePathIsTakenAgainstTheServersFolder) {
  TempDir server;
  ASSERT_TRUE(CreateDirectoryA((server / "till").c_str(), nullptr));
  ASSERT_TRUE(WriteTextFile(server / "till\\a.txt", ReceiptText()));
  TempDir elsewhere;
  ASSERT_TRUE(WriteTextFile(elsewhere / "b.txt", ReceiptText()));
  char before[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));
  StartRequest request = Request({{"COM3", "till"}, {"COM4", "*.txt"}});
  request.strServerFolder = server.Path();
  m_run->OnStart(request);
  const bool filed = Settled(server.Path() + "till\\", "a.txt", "done");
  PumpUntil(nullptr, 1000);
  m_run->OnStop();
  SetCurrentDirectoryA(before);
  EXPECT_TRUE(filed);
  EXPECT_TRUE(FileExists(elsewhere / "b.txt")) << "the current directory is not scanned";
  const auto runs = Journal();
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(server / "till\\a.txt", runs[0].file);
}
