// Waiting for a condition, polling or pumping this thread's messages.
#include "tools/test_kit/wait.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace testing_support {

namespace {

// Shared by RunPumping and its thread. work and caller are set before the thread starts; ended is
// written while both run, hence atomic.
struct PumpedCall {
  const std::function<void()>* work;
  DWORD caller;
  std::atomic<bool> ended{false};
};

DWORD WINAPI RunCall(LPVOID parameter) {
  auto* call = static_cast<PumpedCall*>(parameter);
  (*call->work)();
  // Set before the message is posted, so that the pump it wakes finds its condition already true.
  call->ended = true;
  // Wakes the caller's pump now rather than at its next poll (benchmarks time the whole call).
  PostThreadMessageA(call->caller, WM_NULL, 0, 0);
  return 0;
}

// The caller's file from the source tree's root on ("tests/ui_main/commands_test.cpp").
const char* FromRoot(const char* file) {
  // The earliest match wins: "/src/tools/a/tests/b.cpp" first gives "tests/b.cpp", then the
  // "/tools/" match lies further left and gives "tools/a/tests/b.cpp". A path with none of the
  // folders is returned whole.
  const char* best = file;
  for (const char* top : {"/tests/", "/tools/", "\\tests\\", "\\tools\\"}) {
    const char* at = std::strstr(file, top);
    if (at && (best == file || at < best)) best = at + 1;
  }
  return best;
}

}  // namespace

void ReportTimeout(const std::string& what, DWORD timeoutMs, const char* file, int line) {
  if (timeoutMs < kReportedWaitMs) return;
  if (!what.empty()) {
    std::fprintf(stderr, "%s:%d: gave up after %lu ms waiting for %s\n", FromRoot(file), line,
                 static_cast<unsigned long>(timeoutMs), what.c_str());
  } else {
    std::fprintf(stderr, "%s:%d: gave up after %lu ms waiting for the condition on this line\n", FromRoot(file), line,
                 static_cast<unsigned long>(timeoutMs));
  }
  std::fflush(stderr);
}

bool WaitUntil(const std::string& what, const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs, const char* file,
               int line) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. As done() runs before this test, a timeout of 0 still checks once.
    if (GetTickCount() - start >= timeoutMs) {
      ReportTimeout(what, timeoutMs, file, line);
      return false;
    }
    Sleep(pollMs);
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs, const char* file, int line) {
  return WaitUntil(std::string(), done, timeoutMs, pollMs, file, line);
}

bool PumpUntil(const std::string& what, const std::function<bool()>& done, DWORD timeoutMs, const char* file, int line) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      // Checked after each message, so the call returns as soon as one fulfils the condition and
      // leaves later messages queued.
      if (done && done()) return true;
    }
    if (done && done()) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) {
      // Without a condition the call merely pumps for the given time, so running out is the normal
      // end and is not reported.
      if (done) ReportTimeout(what, timeoutMs, file, line);
      return false;
    }
    // Wakes on new input, or after at most 20 ms to test a condition that no message announces.
    // With 5 ms left it waits only 5.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed < 20 ? timeoutMs - elapsed : 20, QS_ALLINPUT);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, const char* file, int line) {
  return PumpUntil(std::string(), done, timeoutMs, file, line);
}

DWORD RunPumping(const std::function<void()>& work, DWORD timeoutMs, const char* file, int line) {
  PumpedCall call;
  call.work = &work;
  call.caller = GetCurrentThreadId();
  HANDLE thread = CreateThread(nullptr, 0, &RunCall, &call, 0, nullptr);
  if (!thread) return 0xFFFFFFFF;
  PumpUntil("the work started on a thread of its own to end", [&call] { return call.ended.load(); }, timeoutMs, file,
            line);
  // What the thread posted to this thread's windows (log lines) is carried out too.
  PumpUntil(nullptr, 0);
  // This value stays when the work did not end in time; finished work gives RunCall's 0.
  DWORD code = 0xFFFFFFFF;
  // ended is set shortly before the thread really returns. Without this wait the exit code could
  // still read STILL_ACTIVE.
  if (call.ended && WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0) GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}

}  // namespace testing_support
