// A hidden log view like the Log page's, for tests and benchmarks of what the engine writes to it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// A hidden "RICHEDIT" control (rich edit 1.0) owned by the calling thread.
class CHiddenLogView {
 public:
  CHiddenLogView();
  ~CHiddenLogView();
  CHiddenLogView(const CHiddenLogView&) = delete;
  CHiddenLogView& operator=(const CHiddenLogView&) = delete;

  // nullptr when the control could not be made.
  HWND Get() const { return m_hWnd; }
  // Puts the view on screen (without activating it) and paints it, for what a shown view does.
  void Show() const;
  void Hide() const { ShowWindow(m_hWnd, SW_HIDE); }
  // What the engine has logged to the view so far: Text and Lines take the lines its writer
  // still holds first (FlushLogView).
  std::string Text() const;
  // The colour of a range of the text Text gave, or CLR_INVALID when it holds more than one.
  COLORREF ColourOf(LONG from, LONG to) const;
  // One entry per line (without its "\r\n"): "COM<n> <colour> <text>" for a line that starts
  // with a maroon timestamp prefix, "- <colour> <text>" for one without, where colour is the
  // text's (navy, maroon, black, red, green, mixed or hex). A prefix of another colour or a
  // malformed one shows as "BADSTAMP".
  std::vector<std::string> Lines() const;

 private:
  // The view's text as it is, without asking for the queued lines.
  std::string TextNow() const;

  HWND m_hWnd = nullptr;
};

}  // namespace testing_support
