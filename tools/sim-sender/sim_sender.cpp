// Sender stand-in (built as vintrawin.exe): honours the sender's command line
// "<exe>" "<file>" <serial> <port>, journals each run and exits as the input file asks.
//
// The input file may start with directive lines:
//   #sleep <ms>   wait that long before exiting (a slow printer)
//   #exit <code>  exit with that code (default 0); any 32-bit value, e.g. 3221225477 for a crash
//   #id <text>    a tag copied into the journal, so a test can count the sends of each receipt
//   #started <path>  create an empty file there once the receipt has been read, so a test knows
//                 the sender holds this content before it changes the file
//   #writeback    append a line to the input file after reading it, as a sender that marks what
//                 it printed in the file itself
//   #until <path> after the sleep, wait until a file is there (at most two minutes): a print that
//                 lasts until the test lets it end, however slowly the machine runs
// The environment variable VINTRAWIN_OPEN_DELAY_MS, or a file "vintrawin.opendelay.<port>" beside
// it holding a number, makes it wait that many milliseconds before it opens its input at all, as a
// real sender that first opens the port and asks the printer.
// Every run appends one line to vintrawin.journal beside this exe:
//   argc=<n> file=<path> serial=<text> port=<text> size=<bytes or -1> exit=<code> id=<tag> started=<ms> show=<n>
// where started is the start time in milliseconds since 1601 (system time, as GetSystemTimeAsFileTime)
// and show the wShowWindow its starter asked for (STARTUPINFO), or -1 when it asked for none.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string BesideMe(const std::string& name) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  size_t slash = p.find_last_of("\\/");
  return p.substr(0, slash + 1) + name;
}

std::string JournalPath() { return BesideMe("vintrawin.journal"); }

// Milliseconds to wait before opening the input: the environment's, else the port's file's.
unsigned long OpenDelayMs(const char* port) {
  char text[32] = "";
  if (GetEnvironmentVariableA("VINTRAWIN_OPEN_DELAY_MS", text, sizeof(text)) > 0) return std::strtoul(text, nullptr, 10);
  HANDLE h = CreateFileA(BesideMe(std::string("vintrawin.opendelay.") + port).c_str(), GENERIC_READ, FILE_SHARE_READ,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD got = 0;
  ReadFile(h, text, sizeof(text) - 1, &got, nullptr);
  CloseHandle(h);
  text[got] = '\0';
  return std::strtoul(text, nullptr, 10);
}

// Appends one whole line. Senders of different ports run at once, and an append by one process
// is not atomic against another under every Windows layer (Wine computes the end, then writes),
// so a mutex named after the journal's folder serialises the appends of all senders there.
void Journal(const std::string& line) {
  const std::string path = JournalPath();
  std::string mutexName = "Local\\vintrawin-journal-";
  for (char c : path) mutexName += (c == '\\' || c == ':') ? '_' : c;
  HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName.c_str());
  if (mutex) WaitForSingleObject(mutex, 30000);
  for (int attempt = 0; attempt < 2000; ++attempt) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      SetFilePointer(h, 0, nullptr, FILE_END);
      DWORD written = 0;
      WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      CloseHandle(h);
      break;
    }
    Sleep(5);
  }
  if (mutex) {
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
}

struct Directives {
  unsigned long exitCode = 0;
  unsigned long sleepMs = 0;
  std::string id;
  std::string startedMarker;
  std::string endsWhenThere;
  bool writeBack = false;
};

// Reads the directive lines at the top of the file; returns false when it cannot be opened.
bool ReadDirectives(const char* file, long long* size, Directives* out) {
  HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER li;
  *size = GetFileSizeEx(h, &li) ? li.QuadPart : -1;
  char buf[512] = {};
  DWORD got = 0;
  ReadFile(h, buf, sizeof(buf) - 1, &got, nullptr);
  CloseHandle(h);
  buf[got] = '\0';
  for (char* line = buf; line && *line == '#';) {
    char* next = std::strchr(line, '\n');
    if (next) *next++ = '\0';
    if (std::strncmp(line, "#exit ", 6) == 0) out->exitCode = std::strtoul(line + 6, nullptr, 10);
    if (std::strncmp(line, "#sleep ", 7) == 0) out->sleepMs = std::strtoul(line + 7, nullptr, 10);
    if (std::strncmp(line, "#id ", 4) == 0) out->id.assign(line + 4, std::strcspn(line + 4, "\r"));
    if (std::strncmp(line, "#started ", 9) == 0) out->startedMarker.assign(line + 9, std::strcspn(line + 9, "\r"));
    if (std::strncmp(line, "#writeback", 10) == 0) out->writeBack = true;
    if (std::strncmp(line, "#until ", 7) == 0) out->endsWhenThere.assign(line + 7, std::strcspn(line + 7, "\r"));
    line = next;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const unsigned long long startedMs = ((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000;
  const char* file = argc > 1 ? argv[1] : "";
  if (const unsigned long delay = OpenDelayMs(argc > 3 ? argv[3] : "")) Sleep(delay);
  long long size = -1;
  Directives d;
  const bool opened = ReadDirectives(file, &size, &d);
  if (!opened) d.exitCode = 30;        // input file not found
  else if (argc != 4) d.exitCode = 10;  // invalid argument count
  if (!d.startedMarker.empty()) {
    HANDLE marker = CreateFileA(d.startedMarker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  }
  if (d.writeBack) {
    HANDLE h = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(h, "#printed\r\n", 10, &written, nullptr);
      CloseHandle(h);
    }
  }
  if (d.sleepMs) Sleep(d.sleepMs);
  for (DWORD waited = 0; !d.endsWhenThere.empty() && waited < 120000; waited += 20) {
    if (GetFileAttributesA(d.endsWhenThere.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(20);
  }

  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  GetStartupInfoA(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;

  char line[1024];
  std::snprintf(line, sizeof(line),
                "argc=%d file=%s serial=%s port=%s size=%lld exit=%lu id=%s started=%llu show=%d\r\n", argc, file,
                argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "", size, d.exitCode, d.id.c_str(), startedMs, show);
  Journal(line);
  ExitProcess(static_cast<UINT>(d.exitCode));
}
