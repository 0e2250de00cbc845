// The whole server under load and faults: every receipt is filed or stays with a reason, none is
// lost, none reaches the printer twice, and the program keeps running.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "engine/folder_watch.h"
#include "engine/sender_contract.h"
#include "reliability/file_tail.h"
#include "reliability/receipt_accounting.h"
#include "reliability/server_harness.h"
#include "tools/test_kit/wait.h"

using namespace reliability;
using namespace testing_support;

namespace {

const int kStart = 32772, kStop = 32773, kRestart = 32784;

// Every result the log can show for a sender that ran: success, the result table, and the rest.
std::vector<std::string> Outcomes() {
  std::vector<std::string> outcomes = {"File successfully sent!"};
  size_t rows = 0;
  const SenderResult* table = SenderResultTable(&rows);
  for (size_t i = 0; i < rows; ++i) outcomes.push_back(std::string(table[i].text).substr(0, std::strlen(table[i].text) - 2));
  outcomes.push_back("General error\r");
  return outcomes;
}

size_t OutcomeLines(const std::string& log) {
  size_t n = 0;
  static const std::vector<std::string> outcomes = Outcomes();
  for (const std::string& outcome : outcomes) n += CountOf(log, outcome);
  return n;
}

// Exit codes drawn from the whole result table, unknown codes, the sentinels and a crash.
const unsigned long kExitCodes[] = {0, 0, 0, 0, 0, 0, 10, 12, 20, 22, 23, 30, 31, 32, 40, 41,
                                    42, 51, 53, 54, 11, 99, 254, 255, 3221225477ul};

// The longest the run's receipts may take to be filed once the last was dropped.
constexpr DWORD kDrainMs = 400000;

// The server's folders and log are read from outside: a poll every 200 ms is plenty.
bool WaitUntil(double seconds, const std::function<bool()>& done, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) {
  return testing_support::WaitUntil(std::string(), done, static_cast<DWORD>(seconds * 1000), 200, file, line);
}

// Files still waiting in a folder that the job's pattern takes (names outside the code page too).
size_t Pending(const std::string& folder, const char* suffix) {
  size_t n = 0;
  for (const std::string& name : ListFiles(folder)) {
    if (name.size() >= std::strlen(suffix) && name.compare(name.size() - std::strlen(suffix), std::string::npos, suffix) == 0) ++n;
  }
  return n;
}

// The paths of the sends a server's receipt journal holds open without an end: the prints that
// were in progress, or about to start, when the server died.
std::set<std::string> OpenSendsWithoutEnd(const std::string& journalPath) {
  std::map<std::string, std::string> sent;  // seq -> path
  const std::string text = ReadTextFile(journalPath);
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
      const size_t tab = line.find('\t', at);
      fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    if (fields.size() < 2) continue;
    // A send (with or without its check field); its end or its closing ends it; a started
    // sender does not.
    if (fields[0] == "S" && fields.size() >= 10) sent[fields[1]] = fields[7];
    else if (fields[0] == "E" || fields[0] == "C") sent.erase(fields[1]);
  }
  std::set<std::string> paths;
  for (const auto& open : sent) paths.insert(open.second);
  return paths;
}

// The log file's lines that name a path, each with the two lines after it (its outcome), for a
// failure to read as its cause.
std::string LinesAbout(const std::string& log, const std::string& path) {
  std::string lines;
  int following = 0;
  for (size_t from = 0; from < log.size();) {
    size_t end = log.find('\n', from);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(from, end + 1 - from);
    if (line.find(path) != std::string::npos) following = 3;
    if (following > 0) {
      lines += line;
      --following;
    }
    from = end + 1;
  }
  return lines;
}

struct Job {
  const char* port;
  std::vector<std::string> folders;  // relative, with trailing backslash
  const char* pattern;               // appended to the single folder, or nullptr
};

class ReliabilityTest : public ::testing::Test {
 protected:
  void WriteSettings(const std::vector<Job>& jobs, const std::string& extra = std::string()) {
    std::string ini;
    for (const Job& job : jobs) {
      ini += std::string("[") + job.port + "]\r\npath=";
      for (size_t i = 0; i < job.folders.size(); ++i) {
        CreateDirectoryA((root / job.folders[i]).c_str(), nullptr);
        ini += (i ? ";" : "") + (root / job.folders[i]) + (job.pattern ? job.pattern : "");
      }
      ini += "\r\nserial=SN" + std::string(job.port + 3) + "\r\n";
      for (const std::string& folder : job.folders) watched.push_back(root / folder);
    }
    ASSERT_TRUE(InstallServer(app, ini + "[setup]\r\nballon=0\r\n" + extra));
  }

  TempDir root;
  std::string app = root / "app\\";
  std::vector<std::string> watched;
};

TEST_F(ReliabilityTest, ThousandsOfReceiptsUnderRestartsAndApplyAreEachFiledAndSentOnce) {
  WriteSettings({{"COM40", {"in1\\"}, nullptr},
                 {"COM41", {"in2\\"}, nullptr},
                 {"COM42", {"in3\\"}, "*.txt"},
                 {"COM43", {"in4a\\", "in4b\\", "in4c\\"}, nullptr},
                 {"COM44", {"in5\\"}, nullptr},
                 {"COM45", {"in6\\"}, nullptr},
                 {"COM46", {"in7\\"}, nullptr},
                 {"COM47", {"in8\\"}, nullptr}},
                "[log]\r\nuse=1\r\nlogfile=" + (root / "server.log") + "\r\n");
  // The writers that wait for a receipt's "Sending file" line all read the log through this.
  CFileTail logTail(root / "server.log");
  auto server = std::make_unique<ServerProcess>();
  ASSERT_TRUE(server->Start(app + "FiscalServer.exe", "-start -hide"));
  ASSERT_TRUE(server->WaitForMainWindow(30000));

  const int kReceipts = 2000;
  std::mt19937 random(12345);
  std::map<std::string, unsigned long> expectedExit;
  std::vector<std::string> untouchable;  // not matching the job's pattern: must stay as they are
  std::vector<std::thread> writers;
  std::set<std::string> nonAnsiIds;
  std::map<std::string, std::string> replacedBy;  // receipts the shop rewrote during their print
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> rewroteOf;  // whether the shop came to it
  std::map<std::string, std::string> pathOf;  // where each receipt was dropped
  std::set<std::string> interruptedPaths;     // sends the server's journal held open when it died
  std::map<std::string, size_t> stepSizes;    // receipts a till wrote in steps: their whole size
  std::map<std::string, std::string> rewrittenBeforeRead;  // the new content's id by the first's
  // The last job's sender takes 400 ms to open its input, as a real one that asks the printer
  // first: time for the shop to rewrite a receipt after the server took it and before the sender
  // read it.
  const std::string slowFolder = watched.back();
  ASSERT_TRUE(WriteTextFile(app + "vintrawin.opendelay.47", "400"));
  for (int i = 0; i < kReceipts; ++i) {
    const std::string folder = watched[static_cast<size_t>(i) % watched.size()];
    const std::string id = "R" + std::to_string(i);
    const unsigned long exitCode = kExitCodes[random() % (sizeof(kExitCodes) / sizeof(kExitCodes[0]))];
    const unsigned long sleepMs = (i % 5 == 0) ? random() % 60 : 0;
    std::string path = folder + (i % 7 == 0 ? "repeat.txt" : id + ".txt");
    if (i % 7 == 0 && FileExists(path)) path = folder + id + ".txt";
    pathOf[id] = path;

    if (i % 100 == 3) {
      // A name the ANSI code page cannot hold.
      wchar_t wname[64];
      std::swprintf(wname, 64, L"\x6536\x636e-%d.txt", i);
      std::wstring wpath(folder.begin(), folder.end());
      wpath += wname;
      HANDLE h = CreateFileW(wpath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      const std::string text = "#id " + id + "\r\n#exit 0\r\n";
      DWORD written = 0;
      WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      CloseHandle(h);
      nonAnsiIds.insert(id);
      expectedExit[id] = 0;
    } else if (i % 113 == 5) {
      // Rewritten by the shop software once the sender holds it: nobody knows which content the
      // printer got, so the file goes to error\ with its reason and the new content is not sent.
      const std::string marker = root / (id + ".started");
      ASSERT_TRUE(WriteTextFile(path, "#id " + id + "\r\n#sleep 300\r\n#started " + marker + "\r\n"));
      const std::string next = id + "b";
      // Only then: rewritten before the sender has read it, it is another case (the server cannot
      // tell which content was printed). A receipt far down a long folder under load waits for
      // its sender as long as the run may take to drain. One filed without its sender having
      // read it (a print the kill cut off before the sender ran) is not rewritten: the marker
      // comes before the filing, so a file gone without it was never read.
      const auto rewrote = std::make_shared<std::atomic<bool>>(false);
      writers.emplace_back([path, marker, next, rewrote] {
        bool read = false;
        testing_support::WaitUntil("the sender to take " + marker + " or the file to be filed unread", [&] {
          const bool filed = !FileExists(path);
          read = FileExists(marker);
          return read || filed;
        }, kDrainMs, 20);
        if (read) *rewrote = WriteTextFile(path, "#id " + next + "\r\n#exit 0\r\n");
      });
      replacedBy[id] = next;
      rewroteOf[id] = rewrote;
      pathOf[next] = path;
      expectedExit[next] = 0;
    } else if (i % 61 == 7) {
      // A till that writes its receipt a line at a time, 120 ms apart: sent once, whole.
      const std::string text = "#id " + id + "\r\n#exit " + std::to_string(exitCode) + "\r\nSALE 1\r\nTOTAL 1\r\n";
      stepSizes[id] = text.size();
      writers.emplace_back([path, text] {
        for (size_t from = 0; from < text.size();) {
          const size_t end = text.find('\n', from) + 1;
          HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
          DWORD written = 0;
          WriteFile(h, text.data() + from, static_cast<DWORD>(end - from), &written, nullptr);
          CloseHandle(h);
          from = end;
          if (from < text.size()) Sleep(120);
        }
      });
      expectedExit[id] = exitCode;
    } else if (folder == slowFolder && i % 9 == 4) {
      // Rewritten after the server took it, before the sender read it: whichever content the
      // sender got, the file goes to error\ and nothing of it is printed twice.
      ASSERT_TRUE(DropReceipt(path, id, 0, 0));
      const std::string next = id + "b";
      writers.emplace_back([path, next, &logTail] {
        logTail.WaitFor("Sending file: \"" + path + "\"", kDrainMs);
        WriteTextFile(path, "#id " + next + "\r\n#exit 0\r\n");
      });
      rewrittenBeforeRead[id] = next;
      pathOf[next] = path;
    } else if (i % 50 == 0) {
      // Held open by a slow writer: must not be sent before the writer is done.
      writers.emplace_back([path, id, exitCode] {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        const std::string text = "#id " + id + "\r\n#exit " + std::to_string(exitCode) + "\r\n";
        DWORD written = 0;
        WriteFile(h, text.data(), 5, &written, nullptr);
        Sleep(700);
        WriteFile(h, text.data() + 5, static_cast<DWORD>(text.size() - 5), &written, nullptr);
        CloseHandle(h);
      });
      expectedExit[id] = exitCode;
    } else {
      ASSERT_TRUE(DropReceipt(path, id, exitCode, sleepMs)) << path;
      if (i % 40 == 1) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
      expectedExit[id] = exitCode;
    }
    if (i % 97 == 0) {
      const std::string dat = root / "in3\\" + id + ".dat";  // the wildcard job takes only *.txt
      DropReceipt(dat, id + "-dat", 0, 0);
      untouchable.push_back(dat);
    }
    if (i == kReceipts / 5) {
      EXPECT_TRUE(server->Command(kRestart));
    }
    if (i == 2 * kReceipts / 5) {
      EXPECT_TRUE(server->Command(kStop));
      EXPECT_TRUE(server->Command(kStart));
    }
    if (i == kReceipts / 2) {
      // The server dies in the middle of prints and is started again.
      server->Terminate();
      interruptedPaths = OpenSendsWithoutEnd(app + "FiscalServer.journal");
      server = std::make_unique<ServerProcess>();
      ASSERT_TRUE(server->Start(app + "FiscalServer.exe", "-start -hide"));
      ASSERT_TRUE(server->WaitForMainWindow(30000));
    }
    if (i == 3 * kReceipts / 5) {
      EXPECT_TRUE(server->Apply());
    }
    if (i == 4 * kReceipts / 5) {
      EXPECT_TRUE(server->Command(kRestart));
    }
    Sleep(random() % 25);
  }
  for (auto& writer : writers) writer.join();

  const bool drained = WaitUntil(kDrainMs / 1000.0, [&] {
    size_t pending = 0;
    for (const std::string& folder : watched) pending += Pending(folder, ".txt");
    return pending == 0;
  });
  EXPECT_TRUE(drained) << "receipts still waiting after the run";
  if (!drained) {
    const std::string view = server->LogText();
    std::printf("--- log view (end) ---\n%s\n--- journal ---\n%s\n", view.substr(view.size() > 6000 ? view.size() - 6000 : 0).c_str(),
                ReadTextFile(app + "FiscalServer.journal").c_str());
  }
  EXPECT_TRUE(server->Running());
  ASSERT_TRUE(server->Close(30000));
  std::printf("[ senders ] %zu left hanging in their start-up by the kill, ended\n", EndStraySenders());
  const std::string logFile = ReadTextFile(root / "server.log");

  // Account for every receipt.
  const auto found = FindReceipts(watched);
  const auto runs = RunsById(app);
  auto sendsOf = [&](const std::string& id) { return runs.count(id) ? runs.at(id).size() : 0u; };
  size_t sentOnce = 0, refused = 0, interrupted = 0;
  std::set<std::string> rewritten;
  for (const auto& replaced : replacedBy) {
    if (!*rewroteOf.at(replaced.first)) {
      // Its sender never read it, so the shop never rewrote it: cut off by the kill before its
      // sender ran, it lies in error\ and was never sent.
      const auto first = found.find(replaced.first);
      EXPECT_TRUE(first != found.end() && first->second.size() == 1 && first->second[0].place == Place::Error)
          << replaced.first << " is lost";
      EXPECT_EQ(0u, sendsOf(replaced.first)) << replaced.first;
      EXPECT_EQ(1u, interruptedPaths.count(pathOf[replaced.first])) << replaced.first << " was filed unread";
      expectedExit.erase(replaced.second);
      continue;
    }
    rewritten.insert(replaced.second);
    // The first content was overwritten by the shop itself: it printed at most once.
    EXPECT_LE(sendsOf(replaced.first), 1u) << replaced.first;
  }
  for (const auto& rewrite : rewrittenBeforeRead) {
    // One sender run in all, of one of the two contents, and the file in error\ with its reason.
    EXPECT_EQ(1u, sendsOf(rewrite.first) + sendsOf(rewrite.second)) << rewrite.first << " and " << rewrite.second;
    const bool filedNew = found.count(rewrite.second) && found.at(rewrite.second)[0].place == Place::Error;
    const bool filedOld = found.count(rewrite.first) && found.at(rewrite.first)[0].place != Place::Watched;
    // Announced and then cut off before its send (a kill, or a Stop that took the claim back):
    // nothing of the first content printed, and the rewritten file is a receipt of its own, sent
    // once after a second announcement.
    const bool sentAfresh = sendsOf(rewrite.first) == 0 && found.count(rewrite.second) &&
                            found.at(rewrite.second)[0].place == Place::Done &&
                            CountOf(logFile, "Sending file: \"" + pathOf[rewrite.second] + "\"") >= 2;
    EXPECT_TRUE(filedNew || filedOld || sentAfresh) << rewrite.first << " is lost";
  }
  for (const auto& steps : stepSizes) {
    if (sendsOf(steps.first) == 1) {
      EXPECT_EQ(static_cast<long long>(steps.second), runs.at(steps.first)[0].size) << steps.first << " in pieces";
    }
  }
  for (const auto& expected : expectedExit) {
    const std::string& id = expected.first;
    const auto where = found.find(id);
    ASSERT_NE(where, found.end()) << "receipt " << id << " is lost";
    ASSERT_EQ(1u, where->second.size()) << "receipt " << id << " exists more than once";
    const Place place = where->second[0].place;
    const size_t sends = sendsOf(id);
    EXPECT_NE(Place::Watched, place) << id << " stayed in the watched folder";
    if (rewritten.count(id) && sends == 0) {
      // The rewrite came during the print: in error\ with its reason, never sent by itself.
      EXPECT_EQ(Place::Error, place) << id;
      continue;
    }
    if (rewritten.count(id)) {
      // Under load the rewrite can come after the first content was filed: then it is a new file
      // and a receipt of its own, and the first content lies filed on its own.
      const std::string first = id.substr(0, id.size() - 1);
      EXPECT_TRUE(found.count(first) && found.at(first)[0].place != Place::Watched)
          << "receipt " << id << " was rewritten during a print and sent again";
    }
    if (nonAnsiIds.count(id) && sends == 0) {
      // No exact name for the sender: in error\ with its reason, never sent under another name.
      EXPECT_EQ(Place::Error, place) << id;
      ++refused;
      continue;
    }
    EXPECT_LE(sends, 1u) << "receipt " << id << " reached the printer " << sends << " times; the log says of it:\n"
                         << LinesAbout(logFile, pathOf[id]);
    sentOnce += sends;
    // A name such as repeat.txt is used again once its file has been filed: an earlier receipt of
    // that name that ran once and failed as it asked lies in error\ for its own exit code.
    const bool failedAsAsked = sends == 1 && expected.second != 0 && runs.at(id)[0].exitCode == expected.second;
    if (interruptedPaths.count(pathOf[id]) && place == Place::Error && !failedAsAsked) {
      // In the middle of its send when the server died: whether or not its sender got to run,
      // it is filed as an interrupted print and never sent again.
      ++interrupted;
      continue;
    }
    if (sends != 1) {
      ADD_FAILURE() << "receipt " << id << " reached the printer " << sends << " times; it is in "
                    << (place == Place::Done ? "done" : place == Place::Error ? "error" : "the watched folder");
      continue;
    }
    EXPECT_EQ(expected.second, runs.at(id)[0].exitCode) << id;
    EXPECT_EQ(expected.second == 0 ? Place::Done : Place::Error, place) << id;
  }
  // At most one print in progress per port when the server was killed.
  EXPECT_LE(interrupted, interruptedPaths.size());
  EXPECT_LE(interruptedPaths.size(), size_t{8});
  for (const std::string& dat : untouchable) EXPECT_TRUE(FileExists(dat)) << dat;

  // The log file, appended to from start-up through the kill and every Start, has one outcome line
  // per sender run, but for the runs the kill cut off before their outcome was written.
  size_t allRuns = 0;
  for (const auto& byId : runs) allRuns += byId.second.size();
  EXPECT_LE(OutcomeLines(logFile), allRuns);
  EXPECT_GE(OutcomeLines(logFile) + interruptedPaths.size(), allRuns);
  EXPECT_EQ(0u, CountOf(logFile, "\r\r\n"));
  // Every run of the sender is a receipt's: none unaccounted for.
  EXPECT_EQ(0u, runs.count(""));
  if (runs.count("")) {
    for (const SenderRun& run : runs.at("")) {
      ADD_FAILURE() << "a run without a receipt: " << run.file << " size " << run.size << " exit " << run.exitCode
                    << " started " << run.startedMs;
    }
  }
  size_t replacedRuns = 0;
  for (const auto& replaced : replacedBy) replacedRuns += sendsOf(replaced.first);
  for (const auto& rewrite : rewrittenBeforeRead) replacedRuns += sendsOf(rewrite.first) + sendsOf(rewrite.second);
  EXPECT_EQ(sentOnce + replacedRuns, allRuns);
  std::printf("[ receipts ] %d dropped, %zu sent once, %zu interrupted by the kill (in error), %zu names refused "
              "into error, %zu rewritten during their print and %zu before the sender read them (in error), %zu "
              "written in steps, %zu sender runs\n",
              kReceipts, sentOnce, interrupted, refused, replacedBy.size(), rewrittenBeforeRead.size(), stepSizes.size(),
              allRuns);
}

TEST_F(ReliabilityTest, SenderFaultsVanishingFoldersAndLostLogFolderLoseNothing) {
  CreateDirectoryA((root / "logs").c_str(), nullptr);
  WriteSettings({{"COM40", {"in1\\"}, nullptr}, {"COM41", {"in2\\"}, nullptr}},
                "[log]\r\nuse=1\r\nlogfile=" + (root / "logs\\server.log") + "\r\n");
  ServerProcess server;
  ASSERT_TRUE(server.Start(app + "FiscalServer.exe", "-start -hide"));
  ASSERT_TRUE(server.WaitForMainWindow(30000));
  // The log file is in force from start-up; once both workers run, an Apply restarts scanning.
  ASSERT_TRUE(WaitUntil(30, [&] { return CountOf(server.LogText(), "Scanning started") >= 2; }));
  ASSERT_TRUE(server.Apply());

  auto filedIn = [&](const std::string& folder, const std::string& name) {
    return WaitUntil(60, [&] { return FileExists(folder + "done\\" + name) || FileExists(folder + "error\\" + name); });
  };

  // A crashing sender: the receipt goes to error\ with "General error".
  ASSERT_TRUE(DropReceipt(root / "in1\\crash.txt", "crash", 3221225477ul, 0));
  EXPECT_TRUE(filedIn(root / "in1\\", "crash.txt"));

  // A sender still printing when Stop comes: Stop waits for it or hands it over; either way the
  // receipt is printed once and filed.
  ASSERT_TRUE(DropReceipt(root / "in1\\slow.txt", "slow", 0, 4000));
  ASSERT_TRUE(WaitUntil(30, [&] { return server.LogText().find("slow.txt") != std::string::npos; }));
  EXPECT_TRUE(server.Command(kStop));
  EXPECT_TRUE(server.Command(kStart));
  EXPECT_TRUE(filedIn(root / "in1\\", "slow.txt"));

  // The sender missing: the receipt stays, the log says why; back in place, a Restart sends it once.
  ASSERT_TRUE(MoveFileA((app + "vintrawin.exe").c_str(), (app + "vintrawin.bak").c_str()));
  ASSERT_TRUE(DropReceipt(root / "in2\\missing.txt", "missing", 0, 0));
  EXPECT_TRUE(WaitUntil(30, [&] { return server.LogText().find("Error executing vintrawin.exe!") != std::string::npos; }));
  EXPECT_TRUE(FileExists(root / "in2\\missing.txt"));
  ASSERT_TRUE(MoveFileA((app + "vintrawin.bak").c_str(), (app + "vintrawin.exe").c_str()));
  EXPECT_TRUE(server.Command(kRestart));
  EXPECT_TRUE(filedIn(root / "in2\\", "missing.txt"));

  // A watched folder deleted and made again while scanning runs: said once each way. A folder
  // deleted under its notification does not fire it on every system (Wine fires nothing, and
  // keeps the folder until the notification is closed): it is found gone at its next safety
  // listing, within a minute (kSafetyListingMs).
  RemoveTree(root / "in1");
  const std::string gone = "Cannot reach folder \"" + (root / "in1\\") + "\"";
  EXPECT_TRUE(WaitUntil(kSafetyListingMs / 1000 + 30, [&] { return server.LogText().find(gone) != std::string::npos; }));
  ASSERT_TRUE(CreateDirectoryA((root / "in1").c_str(), nullptr));
  ASSERT_TRUE(DropReceipt(root / "in1\\again.txt", "again", 0, 0));
  EXPECT_TRUE(filedIn(root / "in1\\", "again.txt"));
  EXPECT_EQ(1u, CountOf(server.LogText(), gone));
  EXPECT_EQ(1u, CountOf(server.LogText(), "Folder can be reached again: \"" + (root / "in1\\") + "\""));

  // The log file's folder removed while stopped: the next Start says it cannot open the file,
  // and scanning goes on without it.
  EXPECT_TRUE(FileExists(root / "logs\\server.log")) << "the stored log file is not in force";
  EXPECT_TRUE(server.Command(kStop));
  RemoveTree(root / "logs");
  ASSERT_FALSE(DirExists(root / "logs"));
  EXPECT_TRUE(server.Command(kStart));
  ASSERT_TRUE(DropReceipt(root / "in2\\afterrestart.txt", "afterrestart", 0, 0));
  EXPECT_TRUE(filedIn(root / "in2\\", "afterrestart.txt"));
  const std::string log = server.LogText();
  EXPECT_NE(std::string::npos, log.find("Cannot open log file")) << log;
  EXPECT_NE(std::string::npos, log.find("General error")) << log;
  EXPECT_TRUE(server.Running());
  ASSERT_TRUE(server.Close(30000));

  // Each of them reached the printer exactly once.
  const auto runs = RunsById(app);
  for (const char* id : {"crash", "slow", "missing", "again", "afterrestart"}) {
    EXPECT_EQ(1u, runs.count(id) ? runs.at(id).size() : 0u) << id;
  }
}

}  // namespace
