// Reading windows from a test's helper thread or another process: texts, message boxes (and the
// waits of test_kit).
#pragma once

#include <windows.h>

#include <string>

#include "tools/test_kit/wait.h"

namespace testing_support {

std::string WindowText(HWND hwnd);
// The text of a message box (its static text control; the icon is a static without text).
std::string MessageBoxText(HWND box);

}  // namespace testing_support
