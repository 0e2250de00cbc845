// Helpers of the engine tests.
#include "engine/engine_test_support.h"

#include <tlhelp32.h>

#include <cstdio>
#include <vector>

#include "classlib/scoped_handle.h"
#include "engine/engine_globals.h"
#include "settings/ini_file.h"

namespace engine_test {

// Gives engine tests controlled surroundings: a tray that writes its calls down as text, a clock
// the test sets, and helpers that redirect the settings file and the sender path. The tray's
// overrides go through Record, and tests read copies back through Calls and Balloons; that list
// and the clock's time each sit behind a mutex, so threads can use them while a test looks.
// CScopedIni and UseSender change process-wide globals, and only CScopedIni puts the former value
// back.
void LogViewTest::SetUp() { ASSERT_NE(nullptr, m_view.Get()); }

bool CTrayDouble::SetIconList(HICON first, HICON second) {
  // Handle values differ from run to run, so the text says only whether both icons are the
  // engine's own, in this order.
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
  // The returned copy is made before the lock is released, so a caller can walk it while other
  // threads go on recording.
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

SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  // The weekday and the milliseconds stay zero; nothing here works the weekday out from the date.
  SYSTEMTIME time = {};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  return time;
}

SYSTEMTIME CTestClock::Now() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_now;
}

void CTestClock::Set(const SYSTEMTIME& now) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_now = now;
}

// The old path is read before the body replaces g_iniApp. Nested guards must end in reverse order,
// or an outer path is restored too early.
CScopedIni::CScopedIni(const std::string& path) : m_saved(g_iniApp.GetPath()), m_path(path) {
  g_iniApp = CIniFile(path.c_str());
}

CScopedIni::~CScopedIni() { g_iniApp = CIniFile(m_saved.c_str()); }

void CScopedIni::SetSerial(int port, const char* serial) const {
  const std::string section = "COM" + std::to_string(port);
  // A null serial deletes the key, which is how a test gets a port without a serial number.
  WritePrivateProfileStringA(section.c_str(), "serial", serial, m_path.c_str());
}

int ThreadCount() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry = {};
  // Thread32First fails unless dwSize is set beforehand.
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // A thread snapshot covers the whole system whatever process id is passed, so the owner is
    // checked here.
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
    // The rows run on past this one-element array into the buffer; count says how many there are.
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
      // The table can grow between two calls, so the buffer doubles, from 1 MB to 2 MB to 4 MB,
      // until one call fits.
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
  // A path longer than the buffer is cut, and the result is still terminated.
  std::snprintf(g_szSenderPath, sizeof(g_szSenderPath), "%s", path.c_str());
}

CHeldFile::CHeldFile(const std::string& path, DWORD share)
    : m_hFile(CreateFileA(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

CHeldFile::~CHeldFile() {
  if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
}

FileIdentity IdentityOf(const std::string& path) {
  FileIdentity identity;
  CHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // A failed open or read marks the test as failed but does not stop it; the caller still gets an
  // identity back.
  EXPECT_TRUE(file && ReadIdentity(file.Get(), &identity)) << path;
  return identity;
}

}  // namespace engine_test
