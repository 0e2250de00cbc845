// One scan worker on its own thread: how it begins, how it ends, and its exit codes.
#include <gtest/gtest.h>

#include "engine/dispatch_fixture.h"
#include "engine/engine_globals.h"
#include "engine/scan_job.h"
#include "engine/scan_worker.h"

using namespace engine_test;
using namespace testing_support;

namespace {

class ScanWorker : public DispatchFixture {
 protected:
  void SetUp() override {
    DispatchFixture::SetUp();
    // The flag is global to the process, so it is cleared before each case; a 1 seen later was
    // then set by that case's worker.
    g_bScanning = 0;
  }
  void TearDown() override {
    g_bScanning = 0;
    DispatchFixture::TearDown();
  }

  // The caller must keep the returned job until its thread has ended, because Launch hands the
  // thread a bare pointer to it.
  std::unique_ptr<ScanJob> Job(int port, const std::string& paths) {
    auto job = std::make_unique<ScanJob>(Run());
    job->nPort = port;
    std::snprintf(job->szPaths, sizeof(job->szPaths), "%s", paths.c_str());
    job->pLogView = m_view.Get();
    return job;
  }
  HANDLE Launch(ScanJob& job) { return CreateThread(nullptr, 0, &ScanThreadProc, &job, 0, nullptr); }
  // Waits with a zero timeout inside PumpUntil instead of blocking on the thread, and closes the
  // handle, so it can be called once per thread.
  DWORD ExitCodeOf(HANDLE thread) {
    EXPECT_TRUE(PumpUntil([thread] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }));
    DWORD code = 0xFFFFFFFF;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
  }
};

}  // namespace

TEST_F(ScanWorker, BeginsScanningInNavyAndEndsWithZeroWhenStopped) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  auto job = Job(3, m_in.Path());
  const HANDLE thread = Launch(*job);
  ASSERT_TRUE(PumpUntil([&] { return ListFiles(m_in / "done").size() == 1; }));
  EXPECT_EQ(1, g_bScanning.load());
  SetEvent(m_hStop.Get());
  EXPECT_EQ(kWorkerEnded, ExitCodeOf(thread));
  // The whole list is compared, so a line added by the stop itself would fail the case.
  EXPECT_EQ((std::vector<std::string>{
                "COM3 navy Scanning started",
                "COM3 black Sending file: \"" + (m_in / "a.txt") + "\"",
                "COM3 green File successfully sent!",
            }),
            m_view.Lines());
}

// A sender that cannot be started no longer ends the port's worker: the file stays, its lines are
// said once, the start is tried again after a pause, and the port prints once the sender is back.
TEST_F(ScanWorker, KeepsTryingASenderThatCannotBeStartedAndSaysItOnce) {
  // The folder "later" does not exist yet, so starting the sender fails until the test creates it
  // and copies the program in.
  const std::string missing = m_senderDir / "later\\vintrawin.exe";
  UseSender(missing);
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  auto job = Job(4, m_in.Path());
  const HANDLE thread = Launch(*job);
  // Four lines make up the first failed try: scanning started, sending, the error, and the
  // system's message, whose wording is left open below.
  ASSERT_TRUE(PumpUntil([&] { return m_view.Lines().size() >= 4; }));
  auto lines = m_view.Lines();
  EXPECT_EQ("COM4 red Error executing vintrawin.exe!", lines[2]);
  EXPECT_EQ(0u, lines[3].find("COM4 maroon Error message: "));
  EXPECT_TRUE(FileExists(m_in / "a.txt"));
  // The flag is down while the sender cannot be started, goes up after the successful try, and is
  // down again once the worker has ended.
  EXPECT_FALSE(job->bPrinting.load());
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 0)) << "the worker lives on";
  EXPECT_EQ(1, g_bScanning.load());

  // The sender comes back: the next try, after the first pause, sends the file.
  ASSERT_TRUE(CreateDirectoryA((m_senderDir / "later").c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(m_sender.c_str(), missing.c_str(), FALSE));
  ASSERT_TRUE(PumpUntil([&] { return ListFiles(m_in / "done").size() == 1; }, 30000));
  ASSERT_TRUE(PumpUntil([&] { return job->bPrinting.load(); }, 5000));
  lines = m_view.Lines();
  // Four lines from the first try plus three from the one that succeeds; a failed try in between
  // that repeated its lines would raise the count.
  ASSERT_EQ(7u, lines.size()) << ::testing::PrintToString(lines);
  EXPECT_EQ("COM4 black Sending file: \"" + (m_in / "a.txt") + "\"", lines[4]);
  EXPECT_EQ("COM4 navy vintrawin.exe can be started again", lines[5]);
  EXPECT_EQ("COM4 green File successfully sent!", lines[6]);
  SetEvent(m_hStop.Get());
  EXPECT_EQ(kWorkerEnded, ExitCodeOf(thread));
  // What a Stop waits for, and what the tray counts.
  EXPECT_TRUE(job->bEnded.load());
  EXPECT_FALSE(job->bPrinting.load());
}

TEST(SenderTrouble, PausesGrowToAMinuteAndTheLinesComeBackEveryTenMinutes) {
  CSenderTrouble trouble;
  EXPECT_FALSE(trouble.Failing());
  EXPECT_TRUE(trouble.SayNow(1000));
  // The pause doubles from 5 s and is capped: after 40 s comes 60 s, not 80 s. The failures fall
  // at 1000, 6000, 16000, 36000, 76000 and 136000 ms, and only the first is announced.
  const DWORD pauses[] = {5000, 10000, 20000, 40000, 60000, 60000};
  DWORD now = 1000;
  for (const DWORD pause : pauses) {
    // Asked before Failed, which is told whether the lines were said. Asking alone changes
    // nothing: the call above at 1000 does not silence this one.
    const bool say = trouble.SayNow(now);
    trouble.Failed(now, say);
    EXPECT_EQ(pause, trouble.PauseMs());
    EXPECT_EQ(now == 1000, say) << now;
    now += pause;
  }
  // Ten minutes count from the last announced failure at 1000, not from the latest one at 136000,
  // which is less than eight minutes earlier.
  EXPECT_TRUE(trouble.SayNow(1000 + 10 * 60 * 1000));
  trouble.Started();
  EXPECT_FALSE(trouble.Failing());
  // Here now is 196000, still inside the ten minutes, so only the reset by Started lets the lines
  // be said again.
  EXPECT_TRUE(trouble.SayNow(now));
}

TEST_F(ScanWorker, EndsAtTheNextCycleOnceTheFlagIsCleared) {
  auto job = Job(5, m_in.Path());
  const HANDLE thread = Launch(*job);
  // Clearing the flag before the worker has set it would be overwritten, and the worker would go
  // on scanning. The stop event stays unset, so the flag alone ends the thread.
  ASSERT_TRUE(PumpUntil([&] { return g_bScanning.load() == 1; }));
  g_bScanning = 0;
  EXPECT_EQ(kWorkerEnded, ExitCodeOf(thread));
}

TEST_F(ScanWorker, AFinishingWorkerFilesWhatItsPortCarriesAndEndsWithoutScanning) {
  // A plain file takes the name of the "done" folder, so the receipt is sent but cannot be filed,
  // and the ledger keeps it as unfiled.
  ASSERT_TRUE(WriteTextFile(m_in / "done", "not a folder"));
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  Pass(m_in / "*.txt", 6);
  ASSERT_EQ(1u, m_ledger.CountIn(ReceiptState::kUnfiled));
  const size_t linesBefore = m_view.Lines().size();

  auto job = Job(6, "");
  job->bFinishOnly = true;
  const HANDLE thread = Launch(*job);
  // With no condition to meet, this just lets 1.2 s pass while the worker's filing keeps failing.
  PumpUntil(nullptr, 1200);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 0));  // still retrying
  ASSERT_TRUE(DeleteFileA((m_in / "done").c_str()));
  EXPECT_EQ(kWorkerEnded, ExitCodeOf(thread));
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "done"));
  EXPECT_EQ(linesBefore, m_view.Lines().size());
  EXPECT_EQ(0, g_bScanning.load());
  // The single run is the one made by Pass above: retrying the filing must not send the receipt a
  // second time.
  EXPECT_EQ(1u, Journal().size());
}
