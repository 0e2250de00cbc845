// A scan worker woken by its folders' change notifications. Each case slows down every listing
// that must not be the one that takes the receipt to ten minutes, far above the bound the test
// waits for, so a receipt taken within the bound was taken the way the case names.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <string>

#include "engine/dispatch_fixture.h"
#include "engine/engine_globals.h"
#include "engine/folder_watch.h"
#include "engine/scan_job.h"
#include "engine/scan_worker.h"

using namespace engine_test;
using namespace testing_support;

namespace {

constexpr DWORD kNever = 10 * 60 * 1000;

HANDLE ArmNothing(const char*) { return INVALID_HANDLE_VALUE; }

// A notification that is set up and never fires for the folder: it watches another, idle one.
std::string g_quietFolder;
HANDLE ArmElsewhere(const char*) { return ArmFolderNotification(g_quietFolder.c_str()); }

class ScanWorkerWatch : public DispatchFixture {
 protected:
  void SetUp() override {
    DispatchFixture::SetUp();
    g_bScanning = 0;
    g_quietFolder = m_quiet.Path();
  }
  void TearDown() override {
    if (m_thread) {
      SetEvent(m_hStop.Get());
      PumpUntil([this] { return WaitForSingleObject(m_thread.Get(), 0) == WAIT_OBJECT_0; });
    }
    g_bScanning = 0;
    DispatchFixture::TearDown();
  }

  // Starts a worker on the watched folder and returns once its first pass has filed a receipt.
  void StartWorker(DWORD safetyMs, DWORD pollMs, ArmNotificationFn arm, DWORD quietMs = 0) {
    ASSERT_TRUE(WriteTextFile(m_in / "first.txt", ReceiptText()));
    m_job = std::make_unique<ScanJob>(Run());
    m_job->nPort = 7;
    std::snprintf(m_job->szPaths, sizeof(m_job->szPaths), "%s", m_in.Path().c_str());
    m_job->pLogView = m_view.Get();
    m_job->watch.nSafetyListingMs = safetyMs;
    m_job->watch.nPollListingMs = pollMs;
    m_job->watch.pfnArm = arm;
    m_job->state.looks.SetQuietMs(quietMs);
    m_thread.Attach(CreateThread(nullptr, 0, &ScanThreadProc, m_job.get(), 0, nullptr));
    ASSERT_TRUE(m_thread.IsValid());
    ASSERT_TRUE(Filed("first.txt"));
  }
  bool Filed(const std::string& name) {
    return PumpUntil([&] { return FileExists(m_in / ("done\\" + name)) && !FileExists(m_in / name); });
  }

  TempDir m_quiet;
  std::unique_ptr<ScanJob> m_job;
  CHandle m_thread;
};

}  // namespace

TEST_F(ScanWorkerWatch, AReceiptIsTakenByTheWayItsFolderIsWatched) {
  struct Case {
    const char* name;
    DWORD safetyMs;
    DWORD pollMs;
    ArmNotificationFn arm;
  };
  const Case cases[] = {
      {"the notification wakes the worker", kNever, kNever, &ArmFolderNotification},
      {"a lost notification is caught by the safety listing", 300, kNever, &ArmElsewhere},
      {"a folder whose notification fails keeps the poll", kNever, kPollListingMs, &ArmNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWorker(c.safetyMs, c.pollMs, c.arm);
    ASSERT_TRUE(WriteTextFile(m_in / "second.txt", ReceiptText()));
    EXPECT_TRUE(Filed("second.txt"));
    SetEvent(m_hStop.Get());
    ASSERT_TRUE(PumpUntil([this] { return WaitForSingleObject(m_thread.Get(), 0) == WAIT_OBJECT_0; }));
    m_thread.Close();
    ResetEvent(m_hStop.Get());
    RemoveTree(m_in / "done");
  }
  EXPECT_EQ(6u, Journal().size());
}

TEST_F(ScanWorkerWatch, AReceiptHeldOpenIsTakenOnceItsWriterCloses) {
  StartWorker(kNever, kNever, &ArmFolderNotification);
  {
    // Held from its creation on, as a writer that has not finished.
    CHandle writer(CreateFileA((m_in / "held.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer.IsValid());
    const std::string text = ReceiptText();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    // Seen by the pass that takes this one, and left while its writer holds it.
    ASSERT_TRUE(WriteTextFile(m_in / "next.txt", ReceiptText()));
    ASSERT_TRUE(Filed("next.txt"));
    EXPECT_TRUE(FileExists(m_in / "held.txt"));
  }
  EXPECT_TRUE(Filed("held.txt"));
}

// A till that appends its receipt in steps (open, append a line, close, as a batch file's
// "echo >>" does): with pauses shorter than the quiet time the receipt is sent once, whole; with
// longer pauses it cannot be told from a finished one, so the quiet time must outlast the till's.
TEST_F(ScanWorkerWatch, AReceiptWrittenInStepsIsSentWholeWhenItsPausesAreShorterThanTheQuietTime) {
  const struct {
    const char* what;
    DWORD pauseMs;
    bool whole;
  } cases[] = {{"pauses of 120 ms, quiet time 300 ms", 120, true}, {"pauses of 800 ms, quiet time 300 ms", 800, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartWorker(kNever, kNever, &ArmFolderNotification, 300);
    const size_t before = Journal().size();
    const std::string path = m_in / "steps.txt";
    std::string whole;
    std::thread till([&] {
      for (int line = 1; line <= 4; ++line) {
        CHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        const std::string text = "LINE " + std::to_string(line) + "\r\n";
        DWORD written = 0;
        WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        file.Close();
        if (line < 4) Sleep(c.pauseMs);
      }
    });
    PumpUntil(nullptr, 4 * c.pauseMs);
    till.join();
    ASSERT_TRUE(PumpUntil([&] { return ListFiles(m_in.Path()).empty(); }));
    const auto runs = Journal();
    std::vector<long long> sizes;
    for (size_t i = before; i < runs.size(); ++i) sizes.push_back(runs[i].size);
    if (c.whole) {
      EXPECT_EQ((std::vector<long long>{4 * 8}), sizes) << "one receipt of four lines";
    } else {
      EXPECT_GT(sizes.size(), 1u) << "pieces";
    }
    SetEvent(m_hStop.Get());
    ASSERT_TRUE(PumpUntil([this] { return WaitForSingleObject(m_thread.Get(), 0) == WAIT_OBJECT_0; }));
    m_thread.Close();
    ResetEvent(m_hStop.Get());
    RemoveTree(m_in / "done");
  }
}

TEST_F(ScanWorkerWatch, StopEndsAWorkerWaitingOnNotificationsAtOnce) {
  StartWorker(kNever, kNever, &ArmFolderNotification);
  SetEvent(m_hStop.Get());
  ASSERT_TRUE(PumpUntil([this] { return WaitForSingleObject(m_thread.Get(), 0) == WAIT_OBJECT_0; }));
  DWORD code = 0xFFFFFFFF;
  GetExitCodeThread(m_thread.Get(), &code);
  EXPECT_EQ(kWorkerEnded, code);
  m_thread.Close();
}

// What the worker hands the watch after a pass: the files it took (a safety listing that took one
// shows a notification that missed it) apart from the ones left to look at again (their writer holds them).
TEST_F(ScanWorkerWatch, APassCountsTheFilesItTookApartFromThoseLeftWaiting) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  ASSERT_TRUE(WriteTextFile(m_in / "b.txt", ReceiptText()));
  ASSERT_TRUE(WriteTextFile(m_in / "held.txt", ReceiptText()));
  {
    CHeldFile writer(m_in / "held.txt");
    ASSERT_TRUE(writer.IsHeld());
    EXPECT_EQ(PassResult::kCompleted, Pass(m_in.Path(), m_state));
    EXPECT_EQ(2u, m_state.nTaken);
    EXPECT_EQ(1u, m_state.nWaiting);
  }
  m_state.nTaken = m_state.nWaiting = 0;
  EXPECT_EQ(PassResult::kCompleted, Pass(m_in.Path(), m_state));
  EXPECT_EQ(1u, m_state.nTaken);
  EXPECT_EQ(0u, m_state.nWaiting);
  // Nothing left: a listing that finds nothing takes nothing.
  m_state.nTaken = 0;
  EXPECT_EQ(PassResult::kCompleted, Pass(m_in.Path(), m_state));
  EXPECT_EQ(0u, m_state.nTaken);
}
