// A hidden log view, read back line by line with its colours.
#include "tools/test_kit/hidden_log_view.h"

#include <richedit.h>

#include <cstdio>
#include <regex>

#include "engine/activity_log.h"

namespace testing_support {

namespace {

// A COLORREF holds its bytes as 0x00BBGGRR, so 0x800000 is half blue (navy) and 0x0000FF is full
// red.
std::string ColourName(COLORREF colour) {
  switch (colour) {
    case 0x800000: return "navy";
    case 0x000080: return "maroon";
    case 0x000000: return "black";
    case 0x0000FF: return "red";
    case 0x00C000: return "green";
    case CLR_INVALID: return "mixed";
    default: {
      char text[16];
      std::snprintf(text, sizeof(text), "%06lx", static_cast<unsigned long>(colour));
      return text;
    }
  }
}

}  // namespace

CHiddenLogView::CHiddenLogView() {
  // Loading the library registers the "RICHEDIT" window class, so it has to come before the window
  // is created.
  LoadLibraryA("riched32.dll");
  m_hWnd = CreateWindowExA(0, "RICHEDIT", "", WS_POPUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                           0, 600, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

CHiddenLogView::~CHiddenLogView() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

void CHiddenLogView::Show() const {
  ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  UpdateWindow(m_hWnd);
}

std::string CHiddenLogView::Text() const {
  FlushLogView(m_hWnd);
  return TextNow();
}

std::string CHiddenLogView::TextNow() const {
  const int length = GetWindowTextLengthA(m_hWnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(m_hWnd, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

COLORREF CHiddenLogView::ColourOf(LONG from, LONG to) const {
  CHARRANGE range = {from, to};
  // The format can only be asked for the selection, so every call moves the view's selection and
  // leaves it on the range.
  SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMATA format = {};
  format.cbSize = sizeof(format);
  SendMessageA(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // The control clears CFM_COLOR in the mask when the selected characters differ in colour.
  return (format.dwMask & CFM_COLOR) ? format.crTextColor : CLR_INVALID;
}

std::vector<std::string> CHiddenLogView::Lines() const {
  static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\] \(COM(-?\d+)\): )");
  // Before the view is frozen below: a batch puts the view's redraw back on when it is done.
  FlushLogView(m_hWnd);
  // Each colour read moves the selection, which repaints a shown view (milliseconds a line under
  // Wine): the view is not redrawn while it is read, and is repainted once after.
  const bool shown = IsWindowVisible(m_hWnd) != FALSE;
  if (shown) SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
  const std::string text = TextNow();
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    const size_t next = end == std::string::npos ? text.size() : end + 2;
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    std::smatch match;
    std::string entry;
    size_t body = 0;
    if (std::regex_search(line, match, stamp)) {
      body = static_cast<size_t>(match.length(0));
      const COLORREF prefix = ColourOf(static_cast<LONG>(at), static_cast<LONG>(at + body));
      entry = prefix == 0x000080 ? "COM" + match[1].str() : "BADSTAMP";
    } else {
      entry = line.find("(COM") != std::string::npos && line[0] == '[' ? "BADSTAMP" : "-";
    }
    const COLORREF colour = ColourOf(static_cast<LONG>(at + body), static_cast<LONG>(next));
    lines.push_back(entry + " " + ColourName(colour) + " " + line.substr(body));
    at = next;
  }
  if (shown) {
    SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  return lines;
}

}  // namespace testing_support
