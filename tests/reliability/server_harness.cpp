// Tools, stray senders and receipts for the runs of the real server under load.
#include "reliability/server_harness.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>

#include "tools/test_kit/wait.h"

using namespace testing_support;

namespace reliability {

// Gives ~0u when the process could not be created as well as on a timeout. A tool that overruns is
// terminated with code 1, but that code is not read back, so a caller can tell a timeout from a
// tool that itself ended with 1.
DWORD RunTool(const std::string& commandLine, DWORD timeoutMs, const std::string& outputPath) {
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  HANDLE output = INVALID_HANDLE_VALUE;
  if (!outputPath.empty()) {
    // TRUE makes the file handle inheritable; without it the child could not write to the file it
    // is given as standard output.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = output;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  // CreateProcessA takes a non-const pointer to the command line, so it gets a copy.
  std::string line = commandLine;
  PROCESS_INFORMATION pi = {};
  DWORD code = ~0u;
  if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) {
      GetExitCodeProcess(pi.hProcess, &code);
    } else {
      ReportTimeout("\"" + commandLine + "\" to end", timeoutMs);
      TerminateProcess(pi.hProcess, 1);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  return code;
}

size_t EndStraySenders() {
  size_t ended = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry = {};
  // Process32First fails unless dwSize is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, "vintrawin.exe") != 0) continue;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (!process) continue;
    if (TerminateProcess(process, 1)) ++ended;
    // TerminateProcess only starts the ending, so up to five seconds are given for the process to
    // be really gone.
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return ended;
}

bool DropReceipt(const std::string& path, const std::string& id, unsigned long exitCode, unsigned long sleepMs) {
  // CREATE_NEW refuses an existing file, and share mode 0 keeps other processes from opening the
  // receipt before it is fully written and closed.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  char text[200];
  const int n = std::snprintf(text, sizeof(text), "#id %s\r\n#exit %lu\r\n#sleep %lu\r\nSALE 1 x 2.50\r\n", id.c_str(),
                              exitCode, sleepMs);
  DWORD written = 0;
  WriteFile(h, text, static_cast<DWORD>(n), &written, nullptr);
  CloseHandle(h);
  return true;
}

std::string ReceiptId(const std::string& path) {
  const std::string text = ReadTextFile(path);
  if (text.compare(0, 4, "#id ") != 0) return std::string();
  // For "#id A7\r\n" the line break is at 6, so 6 - 4 = 2 characters are taken. Without a line
  // break the length is huge and substr stops at the end of the text.
  return text.substr(4, text.find_first_of("\r\n") - 4);
}

size_t CountOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  // The search resumes behind the whole match: "aa" in "aaaa" is found at 0 and 2, which counts 2,
  // not 3.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

}  // namespace reliability
