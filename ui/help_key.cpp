// CHelpKey: a thread's message hook that turns F1 into the window's Help command.
#include "ui/help_key.h"

namespace {

// The window whose F1 is watched on this thread.
thread_local HWND t_window = nullptr;

bool IsPressed(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

bool CHelpKey::Install(HWND window) {
  Remove();
  m_hook = SetWindowsHookExA(WH_GETMESSAGE, &CHelpKey::GetMessageHook, nullptr, GetCurrentThreadId());
  if (m_hook) t_window = window;
  return m_hook != nullptr;
}

void CHelpKey::Remove() {
  if (!m_hook) return;
  UnhookWindowsHookEx(m_hook);
  m_hook = nullptr;
  t_window = nullptr;
}

LRESULT CALLBACK CHelpKey::GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && t_window &&
      (msg->hwnd == t_window || IsChild(t_window, msg->hwnd)) && !IsPressed(VK_SHIFT) && !IsPressed(VK_CONTROL) &&
      !IsPressed(VK_MENU)) {
    // Taken out, so the key does nothing else (no second help request from the system).
    msg->message = WM_NULL;
    PostMessageA(t_window, WM_COMMAND, MAKEWPARAM(IDHELP, 0), 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
