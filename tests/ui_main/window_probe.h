// Looks at the main window and its message boxes from a helper thread, as a user would see them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/menu_probe.h"
#include "support/window_text.h"
#include "tools/server_window/server_window.h"

namespace ui_main_test {

constexpr const char* kTitle = server_window::kAppTitle;
constexpr char kQuitQuestion[] = "This will quit Ostrel Fiscal Printer Server and stop scanning\r\nAre you sure?";

// The main window of this process: the top-level dialog captioned kTitle that holds a tab control.
HWND FindMainSheet();
// A message box of this process captioned kTitle (a dialog without a tab control); nullptr when none.
HWND FindTitleBox();
// A visible top-level window of this process with this caption.
HWND FindCaption(const char* caption);

using testing_support::WaitUntil;
using testing_support::WindowText;
inline std::string BoxText(HWND box) { return testing_support::MessageBoxText(box); }

// what names the window in the message a timeout prints.
HWND WaitForWindow(const std::function<HWND()>& find, DWORD timeoutMs = 15000, const std::string& what = std::string(),
                   const char* file = __builtin_FILE(), int line = __builtin_LINE());

using testing_support::MenuItems;
using testing_support::MenuItemState;
using testing_support::ShownMenu;

// Presses a key in the window (posted), down and up.
void PressKey(HWND hwnd, WPARAM key);
// Types a key (down and up) on the keyboard, as a user does, with window brought to the front
// first: unlike a posted key, it comes through the system's input, where keyboard hooks see it.
void TypeKey(HWND window, WORD key);
// The window that has the keyboard focus on the thread that owns wnd.
HWND FocusOfThreadOf(HWND wnd);

// 16x16 pixels of an icon drawn on white, for comparing two icons by what they show.
std::vector<DWORD> IconPixels(HICON icon);

}  // namespace ui_main_test
