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

bool Match(const wchar_t* name, const wchar_t* pattern) {
  // Greedy with one backtrack point: linear in practice, no recursion on long names.
  const wchar_t* star = nullptr;
  const wchar_t* resume = nullptr;
  while (*name) {
    if (*pattern == L'*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == L'?' || (*pattern && Upper(*pattern) == Upper(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == L'*') ++pattern;
  return *pattern == L'\0';
}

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
  if (pattern == L"*.*" || pattern == L"*") return true;
  if (Match(name.c_str(), pattern.c_str())) return true;
  const size_t length = pattern.size();
  if (length >= 2 && pattern.compare(length - 2, 2, L".*") == 0 && name.find(L'.') == std::wstring::npos) {
    return Match(name.c_str(), pattern.substr(0, length - 2).c_str());
  }
  return false;
}
