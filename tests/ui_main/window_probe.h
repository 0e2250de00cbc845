// Looks at the main window and its message boxes from a helper thread, as a user would see them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/window_text.h"

namespace ui_main_test {

constexpr char kTitle[] = "Ostrel Fiscal Printer Server v1.1";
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

HWND WaitForWindow(const std::function<HWND()>& find, DWORD timeoutMs = 15000);

// The popup menu being shown (window class "#32768"), nullptr when none.
HWND ShownMenu();
// Presses a key in the window (posted), down and up.
void PressKey(HWND hwnd, WPARAM key);
// The window that has the keyboard focus on the thread that owns wnd.
HWND FocusOfThreadOf(HWND wnd);

// One item of a menu: its command, greyed, default (bold).
struct MenuItemState {
  UINT id;
  bool grayed;
  bool isDefault;
  bool operator==(const MenuItemState& other) const {
    return id == other.id && grayed == other.grayed && isDefault == other.isDefault;
  }
};
// The items of a menu in order, separators left out.
std::vector<MenuItemState> MenuItems(HMENU menu);

// 16x16 pixels of an icon drawn on white, for comparing two icons by what they show.
std::vector<DWORD> IconPixels(HICON icon);

}  // namespace ui_main_test
