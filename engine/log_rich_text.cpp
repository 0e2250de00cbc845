// Builds the rich text of a batch of log runs.
#include "engine/log_rich_text.h"

#include <cstdio>

namespace {

void AppendNumber(std::string& rtf, const char* control, long value) {
  char text[32];
  std::snprintf(text, sizeof(text), "\\%s%ld", control, value);
  rtf += text;
}

// The colour table: each colour once, in the order of first use; \cf1 is the first.
std::vector<COLORREF> ColoursOf(const std::vector<LogRun>& runs) {
  std::vector<COLORREF> colours;
  for (const LogRun& run : runs) {
    bool known = false;
    for (COLORREF colour : colours) known = known || colour == run.colour;
    if (!known) colours.push_back(run.colour);
  }
  return colours;
}

size_t IndexOf(const std::vector<COLORREF>& colours, COLORREF colour) {
  size_t i = 0;
  while (i < colours.size() && colours[i] != colour) ++i;
  return i;
}

// False when the text holds what rich text cannot carry as the plain append keeps it.
bool AppendText(std::string& rtf, const std::string& text) {
  if (text.empty()) return true;
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return false;
  std::wstring chars(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &chars[0], wide);
  for (size_t i = 0; i < chars.size(); ++i) {
    const wchar_t c = chars[i];
    if (c == L'\r' && i + 1 < chars.size() && chars[i + 1] == L'\n') {
      ++i;
      rtf += "\\par\n";
    } else if (c == L'\r' || c == L'\n') {
      // The view keeps a lone one as a character of its line; in rich text it would end the line.
      return false;
    } else if (c == L'\t') {
      rtf += "\\tab ";
    } else if (c == L'\\' || c == L'{' || c == L'}') {
      rtf += '\\';
      rtf += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      rtf += static_cast<char>(c);
    } else {
      // \u takes a signed 16-bit number; \uc0 said that no other character stands in for it.
      AppendNumber(rtf, "u", c < 0x8000 ? static_cast<long>(c) : static_cast<long>(c) - 0x10000);
      rtf += ' ';
    }
  }
  return true;
}

}  // namespace

std::string LogRichText(const std::vector<LogRun>& runs) {
  const std::vector<COLORREF> colours = ColoursOf(runs);
  std::string rtf = "{\\rtf1\\ansi{\\colortbl;";
  for (COLORREF colour : colours) {
    AppendNumber(rtf, "red", GetRValue(colour));
    AppendNumber(rtf, "green", GetGValue(colour));
    AppendNumber(rtf, "blue", GetBValue(colour));
    rtf += ';';
  }
  rtf += "}\\uc0";
  for (const LogRun& run : runs) {
    AppendNumber(rtf, "cf", static_cast<long>(IndexOf(colours, run.colour) + 1));
    rtf += ' ';
    if (!AppendText(rtf, run.text)) return std::string();
  }
  rtf += '}';
  return rtf;
}
