// The server under test: its own folder, its process, its windows seen from outside.
#include "server_process.h"

#include <vector>

namespace app_test {

namespace {

// Installs the server in a temp folder, runs it as a child process and watches it from outside,
// through its process handle and its windows. Start fills m_process, on which the other calls
// rest; while its hProcess is null they report not running, no window or failure. Close asks the
// main window to quit, while Terminate ends the process by force and is the one place that closes
// the handles. Start and the destructor both go through Terminate, so one object can run several
// processes in turn.
bool CopyBeside(const std::string& name, const std::string& dir) {
  return CopyFileA((testing_support::ExeDir() + name).c_str(), (dir + name).c_str(), FALSE) != FALSE;
}

}  // namespace

ServerFolder::ServerFolder() {
  m_ready = CopyBeside("FiscalServer.exe", m_dir.Path()) && CopyBeside("FiscalServer.chm", m_dir.Path()) &&
            !testing_support::InstallSender(m_dir.Path()).empty();
}

ServerProcess::~ServerProcess() { Terminate(); }

bool ServerProcess::Start(const std::string& exe, const std::string& arguments) {
  Terminate();
  const std::string dir = exe.substr(0, exe.find_last_of('\\') + 1);
  std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
  // CreateProcessA takes the command line as a non-const pointer, so it gets a terminated copy of
  // its own.
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  if (!CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup,
                      &m_process)) {
    m_process = {};
    return false;
  }
  return true;
}

bool ServerProcess::Running() const {
  return m_process.hProcess && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

bool ServerProcess::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  if (!m_process.hProcess || WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(m_process.hProcess, exitCode);
  return true;
}

void ServerProcess::Terminate() {
  if (!m_process.hProcess) return;
  if (Running()) {
    // The last resort of a test that failed half way: the process must not outlive it.
    TerminateProcess(m_process.hProcess, 99);
    // TerminateProcess returns before the process is gone; the wait lets it release its files
    // before the caller goes on.
    WaitForSingleObject(m_process.hProcess, 10000);
  }
  CloseHandle(m_process.hThread);
  CloseHandle(m_process.hProcess);
  m_process = {};
}

HWND ServerProcess::MainWindow() const {
  return m_process.hProcess ? server_window::FindTitledDialog(m_process.dwProcessId, true) : nullptr;
}

HWND ServerProcess::TitleBox() const {
  HWND box = m_process.hProcess ? server_window::FindTitledDialog(m_process.dwProcessId, false) : nullptr;
  return box && IsWindowVisible(box) ? box : nullptr;
}

bool ServerProcess::Close(DWORD timeoutMs) {
  HWND main = MainWindow();
  if (!main) return false;
  PostMessageA(main, WM_CLOSE, 0, 0);
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  const DWORD start = GetTickCount();
  while (Running() && GetTickCount() - start < timeoutMs) {
    // Looked for in each round, because the question may come late or not at all.
    if (HWND box = TitleBox()) PostMessageA(box, WM_COMMAND, IDYES, 0);
    Sleep(50);
  }
  // The handles stay open, so the exit code can still be fetched after Close.
  return WaitForExit(0);
}

}  // namespace app_test
