// Code page conversions that never guess, and the wildcard match of a long name.
#include "engine/file_names.h"

#include <vector>

namespace {

std::wstring Widen(UINT codePage, const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], length);
  return wide;
}

std::string Narrow(UINT codePage, DWORD flags, const std::wstring& text, BOOL* usedDefault) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, &narrow[0], length, usedDefault ? "?" : nullptr,
                      usedDefault);
  return narrow;
}

wchar_t Upper(wchar_t c) {
  wchar_t buffer[2] = {c, L'\0'};
  CharUpperBuffW(buffer, 1);
  return buffer[0];
}

// Characters no file name holds, for the system's three special wildcards: DOS_STAR matches up to
// the name's last dot, DOS_QM one character or nothing before a dot or at the end, DOS_DOT a dot or
// nothing at the end.
constexpr wchar_t kDosStar = L'<';
constexpr wchar_t kDosQm = L'>';
constexpr wchar_t kDosDot = L'"';

// The pattern as the system reads it: "*.*" is "*"; '?' is DOS_QM; a '.' before '?', '*' or the
// end is DOS_DOT; a '*' before a '.' is DOS_STAR.
std::wstring SystemPattern(const std::wstring& pattern) {
  if (pattern == L"*.*") return L"*";
  std::wstring out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t next = i + 1 < pattern.size() ? pattern[i + 1] : L'\0';
    if (pattern[i] == L'?') out += kDosQm;
    else if (pattern[i] == L'.' && (next == L'?' || next == L'*' || next == L'\0')) out += kDosDot;
    else if (pattern[i] == L'*' && next == L'.') out += kDosStar;
    else out += pattern[i];
  }
  return out;
}

class CMatcher {
 public:
  CMatcher(const std::wstring& name, const std::wstring& pattern)
      : m_name(name), m_pattern(pattern), m_lastDot(name.rfind(L'.')),
        m_memo((name.size() + 1) * (pattern.size() + 1), kUnknown) {}

  bool Matches() { return At(0, 0); }

 private:
  static constexpr char kUnknown = 2;

  // Whether the name from i on matches the pattern from j on; each pair is worked out once.
  bool At(size_t i, size_t j) {
    char& memo = m_memo[i * (m_pattern.size() + 1) + j];
    if (memo == kUnknown) memo = Work(i, j) ? 1 : 0;
    return memo == 1;
  }

  bool Work(size_t i, size_t j) {
    const size_t n = m_name.size();
    if (j == m_pattern.size()) return i == n;
    const wchar_t p = m_pattern[j];
    const bool atEnd = i == n;
    switch (p) {
      case L'*':
        return At(i, j + 1) || (!atEnd && At(i + 1, j));
      case kDosStar:
        // Anything up to the last dot, never that dot itself.
        return At(i, j + 1) || (!atEnd && i != m_lastDot && At(i + 1, j));
      case kDosQm:
        if (atEnd || m_name[i] == L'.') {
          size_t k = j;
          while (k < m_pattern.size() && m_pattern[k] == kDosQm) ++k;
          return At(i, k);
        }
        return At(i + 1, j + 1);
      case kDosDot:
        if (atEnd) return At(i, j + 1);
        return m_name[i] == L'.' && At(i + 1, j + 1);
      default:
        return !atEnd && Upper(p) == Upper(m_name[i]) && At(i + 1, j + 1);
    }
  }

  const std::wstring& m_name;
  const std::wstring m_pattern;
  const size_t m_lastDot;  // npos when the name has no dot
  std::vector<char> m_memo;
};

}  // namespace

std::wstring WideFromAnsi(const std::string& text) { return Widen(CP_ACP, text); }

std::string AnsiForLog(const std::wstring& text) {
  BOOL usedDefault = FALSE;
  return Narrow(CP_ACP, 0, text, &usedDefault);
}

bool ExactAnsi(const std::wstring& text, std::string* out) {
  BOOL usedDefault = FALSE;
  std::string narrow = Narrow(CP_ACP, WC_NO_BEST_FIT_CHARS, text, &usedDefault);
  // The way back must give the same name: no default character, no best fit, nothing dropped.
  if (usedDefault || WideFromAnsi(narrow) != text) return false;
  *out = std::move(narrow);
  return true;
}

std::string Utf8FromWide(const std::wstring& text) { return Narrow(CP_UTF8, 0, text, nullptr); }

std::wstring WideFromUtf8(const std::string& text) { return Widen(CP_UTF8, text); }

bool MatchesPattern(const std::wstring& name, const std::wstring& pattern) {
  const std::wstring systemPattern = SystemPattern(pattern);
  return CMatcher(name, systemPattern).Matches();
}
