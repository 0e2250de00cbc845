// The folder dispatch pass over real folders with the sender stand-in: scan path forms, the
// result table, a missing sender, serial numbers, balloons, the tray animation, and one folder
// named by two jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "engine/dispatch_fixture.h"
#include "engine/file_names.h"
#include "engine/engine_globals.h"
#include "engine/sender_contract.h"

using namespace engine_test;
using namespace testing_support;

namespace {

using FolderPass = DispatchFixture;

// Runs the dispatch pass over temporary folders and checks the outcome in the sender's journal,
// the "done" and "error" subfolders, the log view and the tray double. Most tests go through the
// fixture's Pass; the two that need competing jobs call ProcessPathSpec on two threads, with a
// worker state for each job and one ledger between them. The journal and the view keep growing
// within a test, so looping cases either delete the journal or count from a size noted beforehand.
std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The scan path is a function because the temporary folder's name is known only once the case
// runs. The sent names must be listed in sorted order, as the test sorts the journal's names
// before comparing.
struct PathCase {
  const char* what;
  std::function<std::string(const std::string& folder)> scanPath;  // folder ends in "\"
  std::vector<std::string> sent;
  std::vector<std::string> left;
};

}  // namespace

TEST_F(FolderPass, EveryFormOfScanPathSendsWhatItNamesAndFilesItBesideIt) {
  const PathCase cases[] = {
      {"folder", [](const std::string& f) { return f.substr(0, f.size() - 1); }, {"a.txt", "b.log"}, {}},
      {"folder\\", [](const std::string& f) { return f; }, {"a.txt", "b.log"}, {}},
      {"folder/", [](const std::string& f) { return Slashed(f); }, {"a.txt", "b.log"}, {}},
      {"folder\\*.txt", [](const std::string& f) { return f + "*.txt"; }, {"a.txt"}, {"b.log"}},
      {"folder/?.LOG", [](const std::string& f) { return Slashed(f) + "?.LOG"; }, {"b.log"}, {"a.txt"}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    // Without this the sends of the case before would still be in the journal and count for this
    // one.
    DeleteFileA((m_senderDir / "vintrawin.journal").c_str());
    ASSERT_TRUE(WriteTextFile(folder / "a.txt", ReceiptText()));
    ASSERT_TRUE(WriteTextFile(folder / "b.log", ReceiptText()));

    EXPECT_EQ(PassResult::kCompleted, Pass(c.scanPath(folder.Path())));

    std::vector<std::string> sent = SentNames();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(c.sent, sent);
    EXPECT_EQ(c.sent, ListFiles(folder / "done"));
    // The pass has put "done" and "error" into this folder by now, so the comparison holds only
    // because ListFiles leaves directories out.
    EXPECT_EQ(c.left, ListFiles(folder.Path()));
    // The error folder is made even when no file failed.
    EXPECT_TRUE(DirExists(folder / "error"));
  }
}

TEST_F(FolderPass, AnnouncesEachFileInBlackAndItsSuccessInGreen) {
  ASSERT_TRUE(WriteTextFile(m_in / "r1.txt", ReceiptText()));
  Pass(m_in.Path(), 12);
  // The whole list is compared, so an extra line fails the test as much as a missing one. The 12
  // passed as the port comes back as the COM12 before each line.
  EXPECT_EQ((std::vector<std::string>{
                "COM12 black Sending file: \"" + (m_in / "r1.txt") + "\"",
                "COM12 green File successfully sent!",
            }),
            m_view.Lines());
  EXPECT_EQ((std::vector<std::string>{"r1.txt"}), ListFiles(m_in / "done"));
}

TEST_F(FolderPass, BarePatternWorksInTheCurrentDirectory) {
  char saved[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, saved);
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  ASSERT_TRUE(WriteTextFile(m_in / "b.log", ReceiptText()));
  ASSERT_TRUE(SetCurrentDirectoryA(m_in.Path().c_str()));
  Pass("*.txt");
  // The current directory belongs to the whole process. It is put back before the first assertion
  // that could leave the test, or later tests would run inside a temporary folder that is due to
  // be removed.
  SetCurrentDirectoryA(saved);

  const auto runs = Journal();
  ASSERT_EQ(1u, runs.size());
  // A bare pattern hands the sender a bare name, which it can find only through the current
  // directory.
  EXPECT_EQ("a.txt", runs[0].file);
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "done"));
  EXPECT_EQ((std::vector<std::string>{"b.log"}), ListFiles(m_in.Path()));
}

// A typo, a renamed folder or a share that is away: said once when it goes and once when it is
// back, never at every pass; nothing is created meanwhile.
TEST_F(FolderPass, AFolderThatCannotBeReachedIsSaidOnceAndAgainWhenItIsBack) {
  for (const char* spec : {"missing", "missing\\", "missing\\*.txt"}) {
    SCOPED_TRACE(spec);
    TempDir root;
    // The state outlives the single pass and carries what was already said about the folder. A new
    // one for each spelling lets every case start with nothing said.
    CWorkerState state(m_hStop.Get(), m_ledger);
    const std::string scanPath = root / spec;
    const size_t before = m_view.Lines().size();
    // An unreachable folder still counts as a completed pass; the trouble shows only in the view.
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(PassResult::kCompleted, Pass(scanPath, state));
    EXPECT_FALSE(DirExists(root / "missing"));
    auto lines = m_view.Lines();
    ASSERT_EQ(before + 1, lines.size());
    // Only the start is compared, because the system's error text follows and depends on its
    // language.
    EXPECT_EQ(0u, lines.back().find("COM3 red Cannot reach folder \"" + scanPath + "\": "));

    ASSERT_TRUE(CreateDirectoryA((root / "missing").c_str(), nullptr));
    // The first of these passes reports the return and the second must add nothing, hence exactly
    // two lines beyond the starting count.
    for (int pass = 0; pass < 2; ++pass) Pass(scanPath, state);
    lines = m_view.Lines();
    ASSERT_EQ(before + 2, lines.size());
    EXPECT_EQ("COM3 navy Folder can be reached again: \"" + scanPath + "\"", lines.back());
  }
  EXPECT_TRUE(Journal().empty());
}

TEST_F(FolderPass, EmptyFolderGetsItsSubfoldersAndNoLine) {
  EXPECT_EQ(PassResult::kCompleted, Pass(m_in.Path()));
  EXPECT_TRUE(DirExists(m_in / "done"));
  EXPECT_TRUE(DirExists(m_in / "error"));
  EXPECT_EQ("", m_view.Text());
  EXPECT_TRUE(m_tray.Calls().empty());
}

TEST_F(FolderPass, ASubfolderThatWentIsMadeAgainByTheNextPassBeforeAReceiptIsFiledIntoIt) {
  Pass(m_in.Path());
  // Only one of the two subfolders goes, so a pass that looked at "done" alone would miss the
  // loss.
  ASSERT_TRUE(RemoveDirectoryA((m_in / "error").c_str()));
  Pass(m_in.Path());
  EXPECT_TRUE(DirExists(m_in / "error"));
  EXPECT_TRUE(DirExists(m_in / "done"));

  ASSERT_TRUE(RemoveDirectoryA((m_in / "done").c_str()));
  // A receipt is waiting this time: the folder has to be back before the move, since a move into a
  // missing folder fails and would leave the sent file in the scan folder.
  ASSERT_TRUE(WriteTextFile(m_in / "r.txt", ReceiptText()));
  Pass(m_in.Path());
  EXPECT_EQ(1u, Journal().size());
  EXPECT_EQ((std::vector<std::string>{"r.txt"}), ListFiles(m_in / "done"));
  EXPECT_TRUE(ListFiles(m_in.Path()).empty());
}

TEST_F(FolderPass, FilesInSubfoldersAreNeverSent) {
  // "done" and "error" are in the list because a scan that went into them would send filed
  // receipts again.
  for (const char* sub : {"sub", "done", "error"}) {
    ASSERT_TRUE(CreateDirectoryA((m_in / sub).c_str(), nullptr));
    ASSERT_TRUE(WriteTextFile(m_in / sub + "\\x.txt", ReceiptText()));
  }
  Pass(m_in.Path());
  EXPECT_TRUE(Journal().empty());
  for (const char* sub : {"sub", "done", "error"}) EXPECT_EQ((std::vector<std::string>{"x.txt"}), ListFiles(m_in / sub));
}

TEST_F(FolderPass, HiddenReadOnlyAndSystemFilesAreSentAndFiled) {
  const std::pair<const char*, DWORD> cases[] = {
      {"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
      {"readonly.txt", FILE_ATTRIBUTE_READONLY},
      {"system.txt", FILE_ATTRIBUTE_SYSTEM},
  };
  for (const auto& c : cases) {
    // The file is written first and marked afterwards, since a read-only file could not be opened
    // for writing.
    ASSERT_TRUE(WriteTextFile(m_in / c.first, ReceiptText()));
    ASSERT_TRUE(SetFileAttributesA((m_in / c.first).c_str(), c.second));
  }
  Pass(m_in.Path());
  std::vector<std::string> sent = SentNames();
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ((std::vector<std::string>{"hidden.txt", "readonly.txt", "system.txt"}), sent);
  EXPECT_EQ(sent, ListFiles(m_in / "done"));
  EXPECT_TRUE(ListFiles(m_in.Path()).empty());
}

TEST_F(FolderPass, EachExitCodeReadsAsTheResultTableSaysAndFilesTheFile) {
  struct CodeCase {
    unsigned long code;
    std::string line;
    const char* folder;
  };
  // Every row of the product's result table, success, and codes outside the table.
  std::vector<CodeCase> cases = {{0, "green File successfully sent!", "done"}};
  size_t rows = 0;
  // The rows come from the product's own table, so a row added there is tested without a change
  // here.
  const SenderResult* table = SenderResultTable(&rows);
  ASSERT_GT(rows, 0u);
  for (size_t i = 0; i < rows; ++i) {
    const std::string text = table[i].text;
    // Table texts end in a line break, while the lines read back from the view have none. The
    // ending is checked before the last two characters are cut off.
    ASSERT_EQ("\r\n", text.substr(text.size() - 2));
    cases.push_back({table[i].code, "red " + text.substr(0, text.size() - 2), "error"});
  }
  // These codes have no row of their own and must all fall back to the general text.
  for (unsigned long code : {11ul, 254ul, 255ul, 3221225477ul}) cases.push_back({code, "red General error", "error"});
  size_t expectedLines = 0;
  for (const CodeCase& c : cases) {
    ASSERT_TRUE(WriteTextFile(m_in / ("c" + std::to_string(c.code) + ".txt"), ReceiptText(c.code)));
    // A file normally gives two lines, the announcement and the result; a failure that may have
    // printed gives a third. Five files with one such failure would give 11 lines.
    expectedLines += OutcomeOf(c.code, 0) == PrintOutcome::kMayHavePrinted ? 3 : 2;
  }
  EXPECT_EQ(PassResult::kCompleted, Pass(m_in.Path(), 5));

  const std::vector<std::string> lines = m_view.Lines();
  ASSERT_EQ(expectedLines, lines.size());
  for (const CodeCase& c : cases) {
    const std::string name = "c" + std::to_string(c.code) + ".txt";
    SCOPED_TRACE(name);
    // The order in which files are taken is left open, so each is found by the code in its name.
    // Its result must then follow directly.
    const auto announce = std::find(lines.begin(), lines.end(), "COM5 black Sending file: \"" + (m_in / name) + "\"");
    ASSERT_NE(lines.end(), announce);
    // The next line is read through this iterator, so it must not be the end of the list.
    ASSERT_NE(lines.end(), announce + 1);
    EXPECT_EQ("COM5 " + c.line, *(announce + 1));
    // A failure that may have come after the printer printed says so, in one more red line.
    if (OutcomeOf(c.code, 0) == PrintOutcome::kMayHavePrinted) {
      ASSERT_NE(lines.end(), announce + 2);
      EXPECT_EQ("COM5 red The receipt may have been printed: check the printer before putting the file back.",
                *(announce + 2));
    }
    EXPECT_TRUE(FileExists(m_in / c.folder + "\\" + name));
  }
  EXPECT_TRUE(ListFiles(m_in.Path()).empty());
  // The table's failures raised no balloon, as this pass did not ask for any.
  EXPECT_TRUE(m_tray.Balloons().empty());
}

TEST_F(FolderPass, BalloonsShowFailuresOnlyAndOnlyWhenAsked) {
  for (const bool balloon : {false, true}) {
    SCOPED_TRACE(balloon);
    TempDir folder;
    ASSERT_TRUE(WriteTextFile(folder / "good.txt", ReceiptText(0)));
    ASSERT_TRUE(WriteTextFile(folder / "nack.txt", ReceiptText(42)));
    CTrayDouble tray;
    // A fresh tray for each round keeps the balloons of one round out of the other.
    g_pTray = &tray;
    Pass(folder.Path(), 3, balloon);
    // The global must point back at the fixture's tray before the local one is destroyed at the
    // end of the round.
    g_pTray = &m_tray;
    // Of the two files only the one with code 42 may show a balloon, and only in the second round.
    // Its text keeps the table's line break, unlike a line of the view.
    const std::vector<std::string> expected =
        balloon ? std::vector<std::string>{"Balloon 2 12 " + std::string(server_window::kAppTitle) +
                                           "|NACK received (negative answer from the ECR)!\r\n"}
                : std::vector<std::string>{};
    EXPECT_EQ(expected, tray.Balloons());
  }
}

TEST_F(FolderPass, MissingSenderSaysWhyInThreeLinesAndLeavesTheFiles) {
  UseSender(m_senderDir / "absent.exe");
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  ASSERT_TRUE(WriteTextFile(m_in / "b.txt", ReceiptText()));

  // Two files wait, yet the view gets three lines in all: the pass ends at the first failed start
  // and does not repeat the error for the second file.
  EXPECT_EQ(PassResult::kSenderMissing, Pass(m_in.Path(), 4, true));

  const std::vector<std::string> lines = m_view.Lines();
  ASSERT_EQ(3u, lines.size());
  // Which of the two files is tried first is left open, so the comparison stops after the folder.
  EXPECT_EQ(0u, lines[0].find("COM4 black Sending file: \"" + m_in.Path()));
  EXPECT_EQ("COM4 red Error executing vintrawin.exe!", lines[1]);
  std::string systemText = SystemText(ERROR_FILE_NOT_FOUND);
  ASSERT_GE(systemText.size(), 2u);
  systemText.resize(systemText.size() - 2);  // the line's own "\r\n"
  EXPECT_EQ("COM4 maroon Error message: " + systemText, lines[2]);
  EXPECT_EQ((std::vector<std::string>{"Balloon 2 12 " + std::string(server_window::kAppTitle) + "|Error executing vintrawin.exe!\r\n"}),
            m_tray.Balloons());
  // Both files stay where they were, and "error" stays empty: a sender that could not start is no
  // failure of the receipt.
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), ListFiles(m_in.Path()));
  EXPECT_TRUE(ListFiles(m_in / "error").empty());
  EXPECT_EQ(0u, m_ledger.Count());
}

TEST_F(FolderPass, SerialNumberIsReadForEveryFileAndPassedUnquoted) {
  struct SerialCase {
    const char* stored;  // nullptr: no key
    int argc;
    const char* serial;
  };
  // A missing key is passed as "0". "AB 12" goes out without quotes and splits in two: argc rises
  // from 4 to 5, "AB" is read as the serial and "12" lands where the port was expected.
  const SerialCase cases[] = {{nullptr, 4, "0"}, {"AB123", 4, "AB123"}, {"AB 12", 5, "AB"}};
  for (const SerialCase& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // The value changes between passes of one test, so a serial number read once and kept would
    // fail the second case.
    m_ini.SetSerial(7, c.stored);
    DeleteFileA((m_senderDir / "vintrawin.journal").c_str());
    ASSERT_TRUE(WriteTextFile(m_in / "r.txt", ReceiptText()));
    Pass(m_in.Path(), 7);
    const auto runs = Journal();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(c.argc, runs[0].argc);
    EXPECT_EQ(c.serial, runs[0].serial);
    EXPECT_EQ(m_in / "r.txt", runs[0].file);
    EXPECT_EQ(c.argc == 4 ? "7" : "12", runs[0].port);
    // Both folders are cleared because the test leaves open where the receipt was filed; the next
    // case uses the same name again.
    DeleteFileA((m_in / "done\\r.txt").c_str());
    DeleteFileA((m_in / "error\\r.txt").c_str());
  }
}

TEST_F(FolderPass, TrayAnimatesWhileTheSenderRuns) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  ASSERT_TRUE(WriteTextFile(m_in / "b.txt", ReceiptText(42)));
  Pass(m_in.Path());
  // The senders run one after the other, so the animation starts and stops twice. The second
  // sender fails with 42, and its animation must stop all the same.
  EXPECT_EQ((std::vector<std::string>{"Animate 1000 -1", "StopAnimation", "Animate 1000 -1", "StopAnimation"}),
            m_tray.Calls());
  EXPECT_EQ(0, g_nSendersRunning);
}

TEST_F(FolderPass, OverlappingSendersOfTwoJobsAnimateFromTheFirstStartToTheLastEnd) {
  TempDir other;
  ASSERT_TRUE(WriteTextFile(m_in / "slow1.txt", ReceiptText(0, 1500)));
  ASSERT_TRUE(WriteTextFile(other / "slow2.txt", ReceiptText(0, 1500)));
  // The second job has its own worker state but shares the ledger, as two jobs of one server do.
  CWorkerState otherState(m_hStop.Get(), m_ledger);
  // The window belongs to the test's thread, and messages sent to it from other threads are
  // handled only while that thread pumps. That is why both jobs run under RunPumping.
  const HWND view = m_view.Get();
  RunPumping([&] {
    std::thread second([&] { ProcessPathSpec(other.Path().c_str(), 2, view, nullptr, false, otherState); });
    ProcessPathSpec(m_in.Path().c_str(), 1, view, nullptr, false, m_state);
    // The second thread uses locals by reference and must be joined before they go; destroying a
    // thread that is still joinable would end the process.
    second.join();
  });
  const auto runs = Journal();
  ASSERT_EQ(2u, runs.size());
  // The times are unsigned and either job may start first, so the smaller is taken from the larger
  // to keep the difference from wrapping.
  const unsigned long long apart =
      runs[0].startedMs > runs[1].startedMs ? runs[0].startedMs - runs[1].startedMs : runs[1].startedMs - runs[0].startedMs;
  // Each sender runs for 1500 ms, so starts less than 1500 ms apart mean that both ran at once.
  // Otherwise the animation would rightly start twice and the next check would blame the engine.
  ASSERT_LT(apart, 1500u) << "the two senders did not overlap";
  EXPECT_EQ((std::vector<std::string>{"Animate 1000 -1", "StopAnimation"}), m_tray.Calls());
  EXPECT_EQ(0, g_nSendersRunning);
}

// Two jobs that name one folder, each in its own spelling (the same path, a short name, the
// "\\?\" form): each file is sent once, by whichever job claims it first.
TEST_F(FolderPass, OneFileReachedThroughTwoSpellingsIsSentOnce) {
  TempDir root;
  // The name is longer than eight characters and has spaces, so its short form must differ from
  // it.
  const std::string folder = root / "receipts of the front till";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  char shortName[MAX_PATH] = "";
  ASSERT_GT(GetShortPathNameA(folder.c_str(), shortName, MAX_PATH), 0u);
  // A volume that makes no short names returns the long one, and the second case would then test
  // nothing new.
  ASSERT_NE(folder, shortName);
  const struct {
    const char* what;
    std::string spelling;
  } cases[] = {
      {"the same folder as a pattern with slashes", Slashed(folder) + "/*.txt"},
      {"its short name", shortName},
      {"the \\\\?\\ form", "\\\\?\\" + folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The journal is kept across the cases here, so each case reads only the runs after this
    // position.
    const size_t before = Journal().size();
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
      names.push_back(std::string(c.what).substr(0, 3) + std::to_string(i) + ".txt");
      // At 150 ms a file, six files keep both jobs busy long enough to meet in the same folder.
      ASSERT_TRUE(WriteTextFile(folder + "\\" + names.back(), ReceiptText(0, 150)));
    }
    // The shared ledger is what both jobs have in common. With a ledger each, neither could see
    // that the other had claimed a file, and one file could be sent twice.
    CWorkerState otherState(m_hStop.Get(), m_ledger);
    const HWND view = m_view.Get();
    RunPumping([&] {
      std::thread second([&] { ProcessPathSpec(c.spelling.c_str(), 2, view, nullptr, false, otherState); });
      ProcessPathSpec(folder.c_str(), 1, view, nullptr, false, m_state);
      second.join();
    });
    const auto runs = Journal();
    std::vector<std::string> sent;
    // The journal holds the path in the spelling of the job that sent it, with slashes or
    // backslashes. Cutting after the last of either makes the names comparable.
    for (size_t i = before; i < runs.size(); ++i) sent.push_back(runs[i].file.substr(runs[i].file.find_last_of("\\/") + 1));
    // A file the short spelling found reached the sender by that spelling: count the sends.
    EXPECT_EQ(names.size(), sent.size()) << ::testing::PrintToString(sent);
    for (const std::string& name : names) {
      EXPECT_TRUE(FileExists(folder + "\\done\\" + name)) << name << ::testing::PrintToString(m_view.Lines());
    }
    // A claim must end with its file: one left behind would show up here.
    EXPECT_EQ(0u, m_ledger.Count());
  }
}



TEST_F(FolderPass, APatternMatchThroughTheShortAliasOnlyIsNoMatch) {
  // On a volume with short names this file's alias has its extension cut to three letters, TXT, so
  // the system's own search for "*.txt" can return it. The pass has to hold the long name against
  // the pattern too.
  ASSERT_TRUE(WriteTextFile(m_in / "x.txtpart", Tagged("part")));
  ASSERT_TRUE(WriteTextFile(m_in / "y.txt", Tagged("receipt")));
  Pass(m_in / "*.txt");
  const auto runs = Journal();
  // Sends are counted by the tag inside the file, so the count does not depend on the name or
  // spelling the sender was given.
  EXPECT_EQ(0u, SendsOf(runs, "part"));
  // The proper match shows that the pass did run, without which zero sends of the other file would
  // prove nothing.
  EXPECT_EQ(1u, SendsOf(runs, "receipt"));
  EXPECT_TRUE(FileExists(m_in / "x.txtpart"));
}

// A pattern takes what Windows' own rules take: '?' also matches nothing before a dot, "*." takes
// names without an extension, "name.*" the bare name too; the rest stay untouched.
TEST_F(FolderPass, APatternTakesWhatTheSystemsWildcardRulesTake) {
  // The names stand in byte order, in which a dot comes before a digit: R.TXT, R1.TXT, R12.TXT,
  // R123.TXT. The sorted journal is compared with them as they are.
  const struct {
    const char* pattern;
    std::vector<std::string> sent;
  } cases[] = {
      {"R??.TXT", {"R.TXT", "R1.TXT", "R12.TXT"}},
      {"*.", {"NOEXT"}},
      {"NOEXT.*", {"NOEXT"}},
      {"*.TXT", {"R.TXT", "R1.TXT", "R12.TXT", "R123.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    TempDir folder;
    for (const char* name : {"R1.TXT", "R12.TXT", "R123.TXT", "R.TXT", "NOEXT", "A.B"}) {
      ASSERT_TRUE(WriteTextFile(folder / name, ReceiptText()));
    }
    const size_t before = Journal().size();
    Pass(folder / c.pattern);
    std::vector<std::string> sent;
    const auto runs = Journal();
    // The sender was given the folder as spelled here, so cutting off that many characters leaves
    // the bare name.
    for (size_t i = before; i < runs.size(); ++i) sent.push_back(runs[i].file.substr(folder.Path().size()));
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(c.sent, sent);
    // Sending is not enough: the files filed must be exactly those sent, under their own names.
    EXPECT_EQ(c.sent, ListFiles(folder / "done"));
  }
}
