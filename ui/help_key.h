// CHelpKey: F1 anywhere in a window presses its Help button.
#pragma once

#include <windows.h>

// While installed, F1 (without Shift, Ctrl or Alt) pressed while the window or one of its child
// controls has the focus is taken out of the UI thread's queue and the window is sent IDHELP
// instead, as a click on its Help button sends. A property sheet runs its own modal loop, where no
// accelerator table can be added and the dialog manager consumes keys before any WM_HELP would be
// made. The hook is a keyboard hook: it runs for key messages only, where one that sees every
// message the thread takes would cost each of them a detour (under Wine, calls into its server).
// One per thread; install and remove it on the window's thread.
class CHelpKey {
 public:
  CHelpKey() = default;
  ~CHelpKey() { Remove(); }
  CHelpKey(const CHelpKey&) = delete;
  CHelpKey& operator=(const CHelpKey&) = delete;

  // window is borrowed and must outlive the installation. False when the hook cannot be had.
  bool Install(HWND window);
  void Remove();

 private:
  static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);

  HHOOK m_hook = nullptr;
};
