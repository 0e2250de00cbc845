// A fixture for real folder passes: a watched temp folder, the sender stand-in installed in a
// folder of its own (its own journal), a settings file, a hidden log view and a tray double.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dispatch_pass.h"
#include "engine/engine_test_support.h"
#include "engine/log_view.h"
#include "engine/scoped_handle.h"
#include "engine/send_claims.h"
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
  CSendClaims m_claims;
  CWorkerState m_state;
};

// The system's text for an error code, as FormatMessageA gives it.
std::string SystemText(DWORD error);

}  // namespace engine_test
