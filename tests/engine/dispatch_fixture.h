// A fixture for real folder passes: a watched temp folder, the sender stand-in installed in a
// folder of its own (its own journal), a settings file, a receipt ledger, a hidden log view and a
// tray double.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/carried_receipts.h"
#include "engine/engine_test_support.h"
#include "engine/folder_pass.h"
#include "engine/log_view.h"
#include "engine/receipt_ledger.h"
#include "engine/scan_job.h"
#include "classlib/scoped_handle.h"
#include "engine/worker_state.h"
#include "support/test_support.h"

namespace engine_test {

class DispatchFixture : public ::testing::Test {
 protected:
  DispatchFixture();
  void SetUp() override;
  void TearDown() override;

  // One pass on a worker thread while this thread handles the view's messages.
  PassResult Pass(const std::string& scanPath, int port = 3, bool balloon = false);
  PassResult Pass(const std::string& scanPath, CWorkerState& state, int port = 3, bool balloon = false);
  // Finishes what the port carries on a worker thread, as the worker's cycle does, for m_state.
  CarryResult Carry(int port = 3, bool balloon = false);
  LogTarget Log(int port = 3, bool balloon = false) const;
  // A run for scan jobs of this fixture: stopped by m_hStop, its receipts in m_ledger.
  std::shared_ptr<ScanRun> Run();
  // Names (after the last separator) of the files the stand-in was run with, in order.
  std::vector<std::string> SentNames() const;
  std::vector<testing_support::SenderRun> Journal() const;
  std::string InPath() const { return m_in.Path(); }
  // Starts the sender for m_in's a.txt as the pass would for port, and hands back a second handle
  // to its process with only the given rights; null when either fails.
  CHandle StartSenderWithRights(int port, DWORD access);

  testing_support::TempDir m_senderDir;
  testing_support::TempDir m_in;
  std::string m_sender;
  CScopedIni m_ini;
  CHiddenLogView m_view;
  CLogViewWriter m_writer{m_view.Get()};
  CTrayDouble m_tray;
  CHandle m_hStop;
  CReceiptLedger m_ledger;
  CWorkerState m_state;
  CPortStatusBoard* m_pBoard = nullptr;  // the board the passes note on; none unless a test sets one
};

// The system's text for an error code, as FormatMessageA gives it.
std::string SystemText(DWORD error);

// A receipt the sender stand-in journals under id, after sleepMs, writing marker once it has
// read the receipt (when one is given).
std::string Tagged(const std::string& id, unsigned long sleepMs = 0, const std::string& marker = std::string());
// How often the stand-in ran with a receipt of that id.
size_t SendsOf(const std::vector<testing_support::SenderRun>& runs, const std::string& id);
bool WaitForFile(const std::string& path, DWORD timeoutMs = 30000);
bool WriteWide(const std::wstring& path, const std::string& text);
bool ExistsWide(const std::wstring& path);

}  // namespace engine_test
