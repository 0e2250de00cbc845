// Window texts and message box texts, shared by the window tests.
#include "support/window_text.h"

namespace testing_support {

std::string WindowText(HWND hwnd) {
  char text[1024] = {};
  GetWindowTextA(hwnd, text, sizeof(text));
  return text;
}

std::string MessageBoxText(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof(cls));
    const std::string text = WindowText(child);
    if (lstrcmpiA(cls, "Static") == 0 && !text.empty()) return text;
  }
  return "";
}

}  // namespace testing_support
