// Waiting for a condition, polling or pumping this thread's messages.
#include "tools/test_kit/wait.h"

#include <atomic>

namespace testing_support {

namespace {

struct PumpedCall {
  const std::function<void()>* work;
  DWORD caller;
  std::atomic<bool> ended{false};
};

DWORD WINAPI RunCall(LPVOID parameter) {
  auto* call = static_cast<PumpedCall*>(parameter);
  (*call->work)();
  call->ended = true;
  // Wakes the caller's pump now rather than at its next poll (benchmarks time the whole call).
  PostThreadMessageA(call->caller, WM_NULL, 0, 0);
  return 0;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(pollMs);
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (done && done()) return true;
    }
    if (done && done()) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed < 20 ? timeoutMs - elapsed : 20, QS_ALLINPUT);
  }
}

DWORD RunPumping(const std::function<void()>& work, DWORD timeoutMs) {
  PumpedCall call;
  call.work = &work;
  call.caller = GetCurrentThreadId();
  HANDLE thread = CreateThread(nullptr, 0, &RunCall, &call, 0, nullptr);
  if (!thread) return 0xFFFFFFFF;
  PumpUntil([&call] { return call.ended.load(); }, timeoutMs);
  // What the thread posted to this thread's windows (log lines) is carried out too.
  PumpUntil(nullptr, 0);
  DWORD code = 0xFFFFFFFF;
  if (call.ended && WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0) GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}

}  // namespace testing_support
