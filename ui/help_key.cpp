// CHelpKey: a thread's keyboard hook that turns F1 into the window's Help command.
#include "ui/help_key.h"

namespace {

// The window whose F1 is watched on this thread.
thread_local HWND t_window = nullptr;

bool IsPressed(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Bit 31 of a keyboard hook's lParam: clear while the key goes down.
bool IsKeyDown(LPARAM lParam) { return (static_cast<DWORD>(lParam) & 0x80000000u) == 0; }

}  // namespace

bool CHelpKey::Install(HWND window) {
  Remove();
  m_hook = SetWindowsHookExA(WH_KEYBOARD, &CHelpKey::KeyboardHook, nullptr, GetCurrentThreadId());
  if (m_hook) t_window = window;
  return m_hook != nullptr;
}

void CHelpKey::Remove() {
  if (!m_hook) return;
  UnhookWindowsHookEx(m_hook);
  m_hook = nullptr;
  t_window = nullptr;
}

LRESULT CALLBACK CHelpKey::KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  // HC_ACTION: the key message is being taken from the queue (not merely looked at).
  if (code == HC_ACTION && wParam == VK_F1 && t_window) {
    const HWND focus = GetFocus();
    if ((focus == t_window || IsChild(t_window, focus)) && !IsPressed(VK_SHIFT) && !IsPressed(VK_CONTROL) &&
        !IsPressed(VK_MENU)) {
      if (IsKeyDown(lParam)) PostMessageA(t_window, WM_COMMAND, MAKEWPARAM(IDHELP, 0), 0);
      // Taken out, down and up, so the key does nothing else (no second help request from the system).
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
