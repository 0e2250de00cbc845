// The server under test or measurement: its own folder, its process, its windows seen from outside.
#include "tools/test_kit/server_process.h"

#include <vector>

#include "tools/server_window/server_window.h"
#include "tools/test_kit/files.h"
#include "tools/test_kit/wait.h"

namespace testing_support {

bool InstallServer(const std::string& appDir, const std::string& iniText) {
  CreateDirectoryA(appDir.c_str(), nullptr);
  // The windowed build of the stand-in: a console program started by the server (a windowed one)
  // costs Wine a new console at every start, about 130 ms here, which is Wine's cost and not the
  // server's. A test that wants the console build installs it over this one (InstallSender).
  const bool copied = CopyFileA((ExeDir() + "FiscalServer.exe").c_str(), (appDir + "FiscalServer.exe").c_str(), FALSE) &&
                      FileExists(InstallSender(appDir, kWindowedSender));
  return copied && (iniText.empty() || WriteTextFile(appDir + "FiscalServer.ini", iniText));
}

ServerProcess::~ServerProcess() {
  // A server a test left running (it failed half way) is asked to close first: killed, it would
  // leave its senders behind.
  if (Running()) Close();
  Terminate();
}

bool ServerProcess::Start(const std::string& exe, const std::string& arguments) {
  Terminate();
  const std::string dir = exe.substr(0, exe.find_last_of('\\') + 1);
  std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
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

void ServerProcess::Terminate(UINT exitCode) {
  if (!m_process.hProcess) return;
  if (Running()) {
    TerminateProcess(m_process.hProcess, exitCode);
    if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
      ReportTimeout("the terminated server process to end", 10000);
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

bool ServerProcess::WaitForMainWindow(DWORD timeoutMs, const char* file, int line) {
  if (!m_process.hProcess) return false;
  if (server_window::WaitForMainWindow(timeoutMs / 1000.0, m_process.dwProcessId)) return true;
  ReportTimeout("the server's main window", timeoutMs, file, line);
  return false;
}

bool ServerProcess::Command(int id, DWORD timeoutMs, const char* file, int line) {
  if (!m_process.hProcess) return false;
  if (server_window::SendCommand(id, timeoutMs, m_process.dwProcessId)) return true;
  ReportTimeout("the server to handle command " + std::to_string(id), timeoutMs, file, line);
  return false;
}

bool ServerProcess::Apply(const char* file, int line) {
  if (!m_process.hProcess) return false;
  if (server_window::Apply(m_process.dwProcessId)) return true;
  ReportTimeout("the server's Setup page to show and its Apply to be handled", 15000, file, line);
  return false;
}

std::string ServerProcess::LogText() {
  std::string text;
  if (m_process.hProcess) server_window::ReadLog(&text, m_process.dwProcessId);
  return text;
}

bool ServerProcess::Close(DWORD timeoutMs) {
  HWND main = MainWindow();
  if (!main) return false;
  PostMessageA(main, WM_CLOSE, 0, 0);
  const DWORD start = GetTickCount();
  while (Running() && GetTickCount() - start < timeoutMs) {
    if (HWND box = TitleBox()) PostMessageA(box, WM_COMMAND, IDYES, 0);
    Sleep(50);
  }
  if (Running()) ReportTimeout("the server to end after its close and the quit question's Yes", timeoutMs);
  return WaitForExit(0);
}

}  // namespace testing_support
