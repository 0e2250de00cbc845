// Run control in this process under load, with a worker left behind by a Stop: a listing that
// does not return (a share that does not answer) holds one port's worker past the grace period.
// Every receipt is still filed once and sent at most once, the other ports print on, and the
// worker left behind ends without a word once its call returns.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "engine/engine_globals.h"
#include "engine/run_control.h"
#include "reliability/receipt_accounting.h"
#include "reliability/server_harness.h"
#include "tools/test_kit/hidden_log_view.h"
#include "tools/test_kit/wait.h"

using namespace reliability;
using namespace testing_support;

namespace {

// The folder whose next listing hangs until `release` is set; cleared once it hangs.
std::wstring g_hangFolder;
std::atomic<int> g_hanging{0};
HANDLE g_release = nullptr;

HANDLE WINAPI ListingThatMayHang(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
  if (!g_hangFolder.empty() && std::wstring(pattern).find(g_hangFolder) == 0) {
    g_hangFolder.clear();
    ++g_hanging;
    WaitForSingleObject(g_release, INFINITE);
  }
  return FindFirstFileW(pattern, found);
}

size_t Pending(const std::vector<std::string>& folders) {
  size_t n = 0;
  for (const std::string& folder : folders) n += ListFiles(folder).size();
  return n;
}

}  // namespace

TEST(ReliabilityLeftBehind, AWorkerLeftBehindLosesNoReceiptAndPrintsNoneTwice) {
  TempDir root;
  const std::string senderDir = root / "app\\";
  ASSERT_TRUE(CreateDirectoryA(senderDir.c_str(), nullptr));
  StartRequest request;
  request.strSenderPath = InstallSender(senderDir);
  request.pfnFindFirst = &ListingThatMayHang;
  std::vector<std::string> folders;
  for (int port = 40; port < 48; ++port) {
    folders.push_back(root / ("in" + std::to_string(port) + "\\"));
    ASSERT_TRUE(CreateDirectoryA(folders.back().c_str(), nullptr));
    request.rows.push_back({"COM" + std::to_string(port), folders.back()});
  }
  const std::string stuck = folders[2];
  CHandle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  g_release = release.Get();
  const CHiddenLogView view;
  ASSERT_NE(nullptr, view.Get());
  g_pLogView = view.Get();
  {
    CRunControl run(root / "server.journal");
    run.OnStart(request);

    const int kReceipts = 600;
    const unsigned long exitCodes[] = {0, 0, 0, 0, 0, 23, 42, 11, 254, 255};
    std::mt19937 random(4242);
    std::map<std::string, unsigned long> expectedExit;
    for (int i = 0; i < kReceipts; ++i) {
      const std::string id = "L" + std::to_string(i);
      const unsigned long code = exitCodes[random() % (sizeof(exitCodes) / sizeof(exitCodes[0]))];
      ASSERT_TRUE(DropReceipt(folders[static_cast<size_t>(i) % folders.size()] + id + ".txt", id, code,
                              i % 9 == 0 ? random() % 400 : 0));
      expectedExit[id] = code;
      if (i == 150 || i == 450) run.OnRestart(request);
      if (i == 300) {
        // The next listing of one port's folder does not return; Stop leaves its worker behind.
        g_hangFolder = std::wstring(stuck.begin(), stuck.end());
        ASSERT_TRUE(DropReceipt(stuck + "wake.txt", "wake", 0, 0));
        expectedExit["wake"] = 0;
        ASSERT_TRUE(PumpUntil([] { return g_hanging.load() == 1; }, 30000));
        run.OnStop();
        EXPECT_EQ(1u, run.LeftBehind());
        // Said once, naming the port (read now: the view keeps only its last lines).
        EXPECT_TRUE(PumpUntil([&] { return CountOf(view.Text(), "Worker did not stop within the grace period") == 1; },
                              10000));
        EXPECT_NE(std::string::npos, view.Text().find("(COM42): Worker did not stop within the grace period"));
        run.OnStart(request);
      }
      if (i == 400) SetEvent(release.Get());
      PumpUntil(nullptr, random() % 20);
    }
    EXPECT_TRUE(PumpUntil([&] { return Pending(folders) == 0; }, 400000)) << Pending(folders) << " receipts still waiting";
    EXPECT_TRUE(PumpUntil([&] { return run.LeftBehind() == 0; }, 30000));
    run.OnStop();
    EXPECT_EQ(0u, run.Ledger().Count());

    const auto found = FindReceipts(folders);
    const auto runs = RunsById(senderDir);
    for (const auto& expected : expectedExit) {
      const std::string& id = expected.first;
      const auto where = found.find(id);
      ASSERT_NE(where, found.end()) << "receipt " << id << " is lost";
      ASSERT_EQ(1u, where->second.size()) << "receipt " << id << " exists more than once";
      const size_t sends = runs.count(id) ? runs.at(id).size() : 0u;
      EXPECT_EQ(1u, sends) << "receipt " << id << " reached the printer " << sends << " times";
      EXPECT_EQ(expected.second == 0 ? Place::Done : Place::Error, where->second[0].place) << id;
    }
  }
  g_pLogView = nullptr;
  std::printf("[ receipts ] %d dropped over 8 ports, one worker left behind for a while, each sent once\n", 600);
}
