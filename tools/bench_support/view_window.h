// A top-level window the size of the server's with a log view styled as the Log page's, shown or
// not: what the benchmarks hand the engine's log view.
#pragma once

#include <windows.h>

namespace bench {

class CViewWindow {
 public:
  explicit CViewWindow(bool shown);
  ~CViewWindow();
  CViewWindow(const CViewWindow&) = delete;
  CViewWindow& operator=(const CViewWindow&) = delete;

  HWND Frame() const { return m_hFrame; }
  // nullptr when the rich edit control could not be made.
  HWND View() const { return m_hView; }

 private:
  HWND m_hFrame = nullptr;
  HWND m_hView = nullptr;  // a child of m_hFrame
};

}  // namespace bench
