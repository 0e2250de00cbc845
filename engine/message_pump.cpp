// WaitHandlingSentMessages: MsgWaitForMultipleObjects in groups the system can wait on.
#include "engine/message_pump.h"

namespace {

std::vector<HANDLE> WaitHandling(std::vector<HANDLE> handles, DWORD timeoutMs, bool allMessages) {
  const DWORD start = GetTickCount();
  while (!handles.empty()) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) break;
    const DWORD count = handles.size() < MAXIMUM_WAIT_OBJECTS - 1 ? static_cast<DWORD>(handles.size())
                                                                  : MAXIMUM_WAIT_OBJECTS - 1;
    const DWORD result = MsgWaitForMultipleObjects(count, handles.data(), FALSE, timeoutMs - elapsed,
                                                   allMessages ? QS_ALLINPUT : QS_SENDMESSAGE);
    if (result < WAIT_OBJECT_0 + count) {
      handles.erase(handles.begin() + (result - WAIT_OBJECT_0));
    } else if (result == WAIT_OBJECT_0 + count && allMessages) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    } else if (result == WAIT_OBJECT_0 + count) {
      // Peeking carries out the messages sent to this thread; nothing posted is taken.
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } else if (result != WAIT_TIMEOUT) {
      // An abandoned or invalid handle: check them one by one instead.
      for (auto it = handles.begin(); it != handles.end();) {
        it = WaitForSingleObject(*it, 0) == WAIT_TIMEOUT ? it + 1 : handles.erase(it);
      }
      Sleep(1);
    }
  }
  // Only the first group was waited on: the others may have ended meanwhile too.
  for (auto it = handles.begin(); it != handles.end();) {
    it = WaitForSingleObject(*it, 0) == WAIT_TIMEOUT ? it + 1 : handles.erase(it);
  }
  return handles;
}

}  // namespace

std::vector<HANDLE> WaitHandlingSentMessages(std::vector<HANDLE> handles, DWORD timeoutMs) {
  return WaitHandling(std::move(handles), timeoutMs, false);
}

std::vector<HANDLE> WaitHandlingAllMessages(std::vector<HANDLE> handles, DWORD timeoutMs) {
  return WaitHandling(std::move(handles), timeoutMs, true);
}

DWORD RemainingUntil(DWORD deadline) {
  const DWORD now = GetTickCount();
  return static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
}
