// The folder pass fixture.
#include "engine/dispatch_fixture.h"

#include <algorithm>

#include "engine/engine_globals.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"

using namespace testing_support;

namespace engine_test {

// Sets up what a folder pass needs and runs passes away from the test's thread. The members are
// built in the header's order, because the settings file and ledger live in m_senderDir and
// m_state takes the stop event and the ledger. SetUp then points the engine's globals at the tray
// double and the installed sender. Pass and Carry work through RunPumping, so the log view's
// messages are handled meanwhile, and the sender's journal tells afterwards what was sent.
DispatchFixture::DispatchFixture()
    : m_ini(m_senderDir / "server.ini"),
      m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_ledger(m_senderDir / "server.journal"),
      m_state(m_hStop.Get(), m_ledger) {}

void DispatchFixture::SetUp() {
  ASSERT_NE(nullptr, m_view.Get());
  ASSERT_TRUE(m_hStop.IsValid());
  // The counter is global, so a value left by an earlier test would mislead tests that wait for it
  // to rise.
  g_nSendersRunning = 0;
  g_pTray = &m_tray;
  m_sender = InstallSender(m_senderDir.Path());
  ASSERT_TRUE(FileExists(m_sender));
  UseSender(m_sender);
}

// m_tray dies with the fixture, so the global pointer to it must not stay behind.
void DispatchFixture::TearDown() { g_pTray = nullptr; }

LogTarget DispatchFixture::Log(int port, bool balloon) const {
  LogTarget log;
  log.nPort = port;
  log.pLogView = m_view.Get();
  log.bBalloon = balloon;
  log.pBoard = m_pBoard;
  return log;
}

// The result must not outlive the fixture: its ledger pointer shares no ownership and keeps
// nothing alive.
std::shared_ptr<ScanRun> DispatchFixture::Run() {
  auto run = std::make_shared<ScanRun>();
  HANDLE stop = nullptr;
  // The run gets a handle of its own to the same event. Setting m_hStop stops the run, yet closing
  // either handle leaves the other usable.
  DuplicateHandle(GetCurrentProcess(), m_hStop.Get(), GetCurrentProcess(), &stop, 0, FALSE, DUPLICATE_SAME_ACCESS);
  run->hStop.Attach(stop);
  // The fixture owns the ledger; the run only borrows it.
  run->pLedger = std::shared_ptr<CReceiptLedger>(std::shared_ptr<CReceiptLedger>(), &m_ledger);
  return run;
}

CarryResult DispatchFixture::Carry(int port, bool balloon) {
  CarryWork work;
  work.pLedger = &m_ledger;
  work.pOwner = m_state.Owner();
  work.log = Log(port, balloon);
  const HANDLE stop = m_hStop.Get();
  // Returns true when the wait ended without a stop, and false when the stop event cut it short.
  work.waitForSender = [stop](Receipt& receipt) {
    DWORD sysError = 0;
    bool stopped = false;
    WaitForSender(receipt.hProcess.Get(), &sysError, stop, &stopped);
    return !stopped;
  };
  CarryResult result = CarryResult::kNoneLeft;
  EXPECT_EQ(0u, RunPumping([&] { result = FinishCarried(port, work); }));
  return result;
}

CHandle DispatchFixture::StartSenderWithRights(int port, DWORD access) {
  char commandLine[kCommandLineRoom];
  CHandle process;
  DWORD sysError = 0;
  HANDLE reduced = nullptr;
  // The steps run in order and the first failure gives a null handle. The duplicate carries just
  // the requested rights, as DUPLICATE_SAME_ACCESS is not passed; with SYNCHRONIZE alone it can be
  // waited on, but the exit code cannot be read.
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

// Passing a state other than m_state plays the part of another worker.
PassResult DispatchFixture::Pass(const std::string& scanPath, CWorkerState& state, int port, bool balloon) {
  PassResult result = PassResult::kCompleted;
  const LogTarget log = Log(port, balloon);
  EXPECT_EQ(0u, RunPumping([&] { result = ProcessPathSpec(scanPath.c_str(), log, state); }));
  return result;
}

std::vector<std::string> DispatchFixture::SentNames() const {
  std::vector<std::string> names;
  // For "C:\in\a.txt" the last separator is at 5 and the name starts at 6. Without a separator,
  // npos + 1 wraps to 0 and the whole string is kept.
  for (const SenderRun& run : Journal()) names.push_back(run.file.substr(run.file.find_last_of("\\/") + 1));
  return names;
}

std::vector<SenderRun> DispatchFixture::Journal() const { return ReadJournal(m_senderDir.Path()); }

std::string SystemText(DWORD error) {
  char text[512] = {};
  // Inserts are ignored because no arguments are supplied for them. If the call fails, the zeroed
  // buffer gives an empty string; otherwise the text keeps the line end of system messages.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
  return text;
}

// Tagged("r1", 200) gives "#id r1", "#sleep 200" and "RECEIPT" on lines of their own; a marker
// adds a "#started" line before the last.
std::string Tagged(const std::string& id, unsigned long sleepMs, const std::string& marker) {
  std::string text = "#id " + id + "\n#sleep " + std::to_string(sleepMs) + "\n";
  if (!marker.empty()) text += "#started " + marker + "\n";
  return text + "RECEIPT\n";
}

size_t SendsOf(const std::vector<SenderRun>& runs, const std::string& id) {
  return static_cast<size_t>(std::count_if(runs.begin(), runs.end(), [&](const SenderRun& run) { return run.id == id; }));
}

// True as soon as the name exists, which can be before its writer has finished.
bool WaitForFile(const std::string& path, DWORD timeoutMs) {
  return WaitUntil([&path] { return FileExists(path); }, timeoutMs, 5);
}

bool WriteWide(const std::wstring& path, const std::string& text) {
  // An existing file is replaced, and the share mode of 0 keeps others from opening it until the
  // handle closes on return.
  CHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// True for a folder as well, since only the attributes are asked for.
bool ExistsWide(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace engine_test
