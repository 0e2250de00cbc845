// Helpers of the engine tests.
#include "engine/engine_test_support.h"

#include <richedit.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <vector>

#include "engine/engine_globals.h"
#include "settings/ini_file.h"

namespace engine_test {

namespace {

std::string ColourName(COLORREF colour) {
  switch (colour) {
    case 0x800000: return "navy";
    case 0x000080: return "maroon";
    case 0x000000: return "black";
    case 0x0000FF: return "red";
    case 0x00C000: return "green";
    case CLR_INVALID: return "mixed";
    default: {
      char text[16];
      std::snprintf(text, sizeof(text), "%06lx", static_cast<unsigned long>(colour));
      return text;
    }
  }
}

}  // namespace

CHiddenLogView::CHiddenLogView() {
  LoadLibraryA("riched32.dll");
  m_hWnd = CreateWindowExA(0, "RICHEDIT", "", WS_POPUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                           0, 600, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

CHiddenLogView::~CHiddenLogView() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

std::string CHiddenLogView::Text() const {
  const int length = GetWindowTextLengthA(m_hWnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(m_hWnd, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

COLORREF CHiddenLogView::ColourOf(LONG from, LONG to) const {
  CHARRANGE range = {from, to};
  SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMATA format = {};
  format.cbSize = sizeof(format);
  SendMessageA(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return (format.dwMask & CFM_COLOR) ? format.crTextColor : CLR_INVALID;
}

std::vector<std::string> CHiddenLogView::Lines() const {
  static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\] \(COM(-?\d+)\): )");
  const std::string text = Text();
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    const size_t next = end == std::string::npos ? text.size() : end + 2;
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    std::smatch match;
    std::string entry;
    size_t body = 0;
    if (std::regex_search(line, match, stamp)) {
      body = static_cast<size_t>(match.length(0));
      const COLORREF prefix = ColourOf(static_cast<LONG>(at), static_cast<LONG>(at + body));
      entry = prefix == 0x000080 ? "COM" + match[1].str() : "BADSTAMP";
    } else {
      entry = line.find("(COM") != std::string::npos && line[0] == '[' ? "BADSTAMP" : "-";
    }
    const COLORREF colour = ColourOf(static_cast<LONG>(at + body), static_cast<LONG>(next));
    lines.push_back(entry + " " + ColourName(colour) + " " + line.substr(body));
    at = next;
  }
  return lines;
}

void LogViewTest::SetUp() {
  CreateLogLock();
  ASSERT_NE(nullptr, m_view.Get());
}

void LogViewTest::TearDown() { DestroyLogLock(); }

DWORD RunPumping(const std::function<void()>& work, DWORD timeoutMs) {
  struct Call {
    static DWORD WINAPI Run(LPVOID parameter) {
      (*static_cast<const std::function<void()>*>(parameter))();
      return 0;
    }
  };
  HANDLE thread = CreateThread(nullptr, 0, &Call::Run, const_cast<std::function<void()>*>(&work), 0, nullptr);
  if (!thread) return 0xFFFFFFFF;
  PumpUntil([thread] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, timeoutMs);
  // What the thread posted to this thread's windows (log lines) is carried out too.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  DWORD code = 0xFFFFFFFF;
  if (WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}

bool CTrayDouble::SetIconList(HICON first, HICON second) {
  Record(first == g_hIconSmall && second == g_hIconBusy ? "SetIconList" : "SetIconList with other icons");
  return true;
}

bool CTrayDouble::Animate(UINT frameMs, int seconds) {
  Record("Animate " + std::to_string(frameMs) + " " + std::to_string(seconds));
  return true;
}

bool CTrayDouble::StopAnimation() {
  Record("StopAnimation");
  return true;
}

bool CTrayDouble::ShowBalloon(const char* text, const char* title, DWORD iconKind, UINT timeoutSeconds) {
  Record("Balloon " + std::to_string(iconKind) + " " + std::to_string(timeoutSeconds) + " " + title + "|" + text);
  return true;
}

std::vector<std::string> CTrayDouble::Calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

std::vector<std::string> CTrayDouble::Balloons() const {
  std::vector<std::string> balloons;
  for (const std::string& call : Calls()) {
    if (call.compare(0, 8, "Balloon ") == 0) balloons.push_back(call);
  }
  return balloons;
}

void CTrayDouble::Record(const std::string& call) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back(call);
}

CScopedIni::CScopedIni(const std::string& path) : m_saved(g_iniApp.GetPath()), m_path(path) {
  g_iniApp = CIniFile(path.c_str());
}

CScopedIni::~CScopedIni() { g_iniApp = CIniFile(m_saved.c_str()); }

void CScopedIni::SetSerial(int port, const char* serial) const {
  const std::string section = "COM" + std::to_string(port);
  WritePrivateProfileStringA(section.c_str(), "serial", serial, m_path.c_str());
}

int ThreadCount() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

int HandleCount() {
  // The system's handle table (SystemHandleInformation), counted for this process.
  struct Entry {
    ULONG ownerPid;
    BYTE objectType;
    BYTE flags;
    USHORT value;
    PVOID object;
    ULONG access;
  };
  struct Table {
    ULONG count;
    Entry entries[1];
  };
  using QueryFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return -1;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ULONG needed = 0;
    const LONG status = query(16, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == static_cast<LONG>(0xC0000004)) {  // the buffer is too small
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (status != 0) return -1;
    break;
  }
  const Table* table = reinterpret_cast<const Table*>(buffer.data());
  int count = 0;
  for (ULONG i = 0; i < table->count; ++i) {
    if (table->entries[i].ownerPid == GetCurrentProcessId()) ++count;
  }
  return count;
}

void UseSender(const std::string& path) {
  std::snprintf(g_szSenderPath, sizeof(g_szSenderPath), "%s", path.c_str());
}

CHeldFile::CHeldFile(const std::string& path, DWORD share)
    : m_hFile(CreateFileA(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

CHeldFile::~CHeldFile() {
  if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
}

}  // namespace engine_test
