// A fixture for run control with real worker threads, real folders and the sender stand-in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/engine_test_support.h"
#include "engine/file_names.h"
#include "engine/run_control.h"
#include "support/test_support.h"

namespace engine_test {

using namespace testing_support;

// A listing of one folder that does not return until the test lets it, as on a share that does
// not answer. Cancellable: blocked in a read that the system can break, as a call into a share
// is; otherwise in a wait nothing can break. The listing function uses the one made last.
struct HangingListing;
inline HangingListing* g_hanging = nullptr;

struct HangingListing {
  HangingListing(const std::string& hangingFolder, bool breakable)
      : folder(WideFromAnsi(hangingFolder)), cancellable(breakable), release(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    HANDLE readHandle = nullptr;
    HANDLE writeHandle = nullptr;
    if (CreatePipe(&readHandle, &writeHandle, nullptr, 0)) {
      readEnd.Attach(readHandle);
      writeEnd.Attach(writeHandle);
    }
    g_hanging = this;
  }
  ~HangingListing() { g_hanging = nullptr; }
  HangingListing(const HangingListing&) = delete;
  HangingListing& operator=(const HangingListing&) = delete;
  bool IsReady() const { return readEnd.IsValid() && release.IsValid(); }

  std::wstring folder;  // the pattern's start that hangs, once
  bool cancellable;
  CHandle readEnd, writeEnd;  // a read waits until it is broken or a byte is written
  CHandle release;
  std::atomic<int> held{0};
};

inline HANDLE WINAPI ListingThatHangs(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
  HangingListing& hanging = *g_hanging;
  if (!hanging.folder.empty() && std::wstring(pattern).find(hanging.folder) == 0) {
    hanging.folder.clear();
    ++hanging.held;
    if (hanging.cancellable) {
      char byte = 0;
      DWORD got = 0;
      if (!ReadFile(hanging.readEnd.Get(), &byte, 1, &got, nullptr)) return INVALID_HANDLE_VALUE;
    } else {
      WaitForSingleObject(hanging.release.Get(), INFINITE);
    }
  }
  return FindFirstFileW(pattern, found);
}

class RunControlTest : public ::testing::Test {
 protected:
  RunControlTest() : m_ini(m_senderDir / "server.ini") {}

  void SetUp() override {
    ASSERT_NE(nullptr, m_view.Get());
    m_sender = InstallSender(m_senderDir.Path());
    g_pLogView = m_view.Get();
    g_pTray = &m_tray;
    g_hIconSmall = LoadIcon(nullptr, IDI_APPLICATION);
    g_hIconBusy = LoadIcon(nullptr, IDI_WARNING);
    m_run = std::make_unique<CRunControl>(JournalPath());
  }
  void TearDown() override {
    m_run.reset();
    g_pLogView = nullptr;
    g_pTray = nullptr;
  }

  StartRequest Request(std::vector<JobRow> rows) {
    StartRequest request;
    request.rows = std::move(rows);
    request.strSenderPath = m_sender;
    request.showLogPage = [this] { ++m_logPageShown; };
    return request;
  }
  // A fresh watched folder holding the given receipts.
  std::string Folder(const std::vector<std::pair<std::string, std::string>>& files = {}) {
    m_folders.push_back(std::make_unique<TempDir>());
    for (const auto& file : files) WriteTextFile(*m_folders.back() / file.first, file.second);
    return m_folders.back()->Path();
  }
  size_t CountLines(const std::string& line) const {
    const auto lines = m_view.Lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  bool WaitForLines(const std::string& line, size_t count, DWORD timeoutMs = 30000) {
    return PumpUntil([&] { return CountLines(line) >= count; }, timeoutMs);
  }
  std::vector<SenderRun> Journal() const { return ReadJournal(m_senderDir.Path()); }
  // The receipt journal of this test's run control (not the sender stand-in's journal).
  std::string JournalPath() const { return m_senderDir / "server.journal"; }

  TempDir m_senderDir;
  CScopedIni m_ini;
  std::string m_sender;
  CHiddenLogView m_view;
  CTrayDouble m_tray;
  std::vector<std::unique_ptr<TempDir>> m_folders;
  int m_logPageShown = 0;
  std::unique_ptr<CRunControl> m_run;
};

}  // namespace engine_test
