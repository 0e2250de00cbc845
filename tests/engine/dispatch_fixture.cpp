// The folder pass fixture.
#include "engine/dispatch_fixture.h"

#include "engine/engine_globals.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"

using namespace testing_support;

namespace engine_test {

DispatchFixture::DispatchFixture()
    : m_ini(m_senderDir / "server.ini"),
      m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_state(m_hStop.Get(), m_claims) {}

void DispatchFixture::SetUp() {
  ASSERT_NE(nullptr, m_view.Get());
  ASSERT_TRUE(m_hStop.IsValid());
  CreateLogLock();
  g_nSendersRunning = 0;
  g_pTray = &m_tray;
  m_sender = InstallSender(m_senderDir.Path());
  ASSERT_TRUE(FileExists(m_sender));
  UseSender(m_sender);
}

void DispatchFixture::TearDown() {
  g_pTray = nullptr;
  DestroyLogLock();
}

CHandle DispatchFixture::StartSenderWithRights(int port, DWORD access) {
  char commandLine[kCommandLineRoom];
  CHandle process;
  DWORD sysError = 0;
  HANDLE reduced = nullptr;
  if (!FormatSenderCommandLine(commandLine, sizeof(commandLine), g_szSenderPath, (m_in / "a.txt").c_str(), "0", port) ||
      !StartSender(commandLine, &process, &sysError) ||
      !DuplicateHandle(GetCurrentProcess(), process.Get(), GetCurrentProcess(), &reduced, access, FALSE, 0)) {
    return CHandle();
  }
  return CHandle(reduced);
}

PassResult DispatchFixture::Pass(const std::string& scanPath, int port, bool balloon) {
  return Pass(scanPath, m_state, port, balloon);
}

PassResult DispatchFixture::Pass(const std::string& scanPath, CWorkerState& state, int port, bool balloon) {
  PassResult result = PassResult::kCompleted;
  const HWND view = m_view.Get();
  EXPECT_EQ(0u, RunPumping([&] { result = ProcessPathSpec(scanPath.c_str(), port, view, nullptr, balloon, state); }));
  return result;
}

std::vector<std::string> DispatchFixture::SentNames() const {
  std::vector<std::string> names;
  for (const SenderRun& run : Journal()) names.push_back(run.file.substr(run.file.find_last_of("\\/") + 1));
  return names;
}

std::vector<SenderRun> DispatchFixture::Journal() const { return ReadJournal(m_senderDir.Path()); }

std::string SystemText(DWORD error) {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
  return text;
}

}  // namespace engine_test
