// CString: formatting, comparison, case mapping, search and string-table loading.
#include "classlib/cstring.h"

#include <mbstring.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "classlib/win_app.h"

// Null counts as empty text. The comparison ends at the first terminator, so characters after an
// embedded one do not count.
int CString::Compare(const char* text) const { return std::strcmp(m_text.c_str(), text ? text : ""); }

int CString::CompareNoCase(const char* text) const {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(m_text.c_str()),
                  reinterpret_cast<const unsigned char*>(text ? text : ""));
}

CString& CString::MakeUpper() {
  // Maps in place by length, so the size stays the same. The empty case is skipped because there
  // is nothing to map.
  if (!m_text.empty()) CharUpperBuffA(&m_text[0], static_cast<DWORD>(m_text.size()));
  return *this;
}

CString& CString::MakeLower() {
  if (!m_text.empty()) CharLowerBuffA(&m_text[0], static_cast<DWORD>(m_text.size()));
  return *this;
}

int CString::Find(const char* sub, int start) const {
  // A start equal to the length is allowed: Find("", 3) in "abc" gives 3, while any non-empty text
  // gives -1 there.
  if (!sub || start < 0 || start > GetLength()) return -1;
  const size_t at = m_text.find(sub, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  const size_t at = m_text.find(ch, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(const char* oldText, const char* newText) {
  // Empty text would be found at every position and the loop below would never end.
  if (!oldText || !*oldText) return 0;
  const std::string from(oldText);
  const std::string to(newText ? newText : "");
  int count = 0;
  size_t at = 0;
  while ((at = m_text.find(from, at)) != std::string::npos) {
    m_text.replace(at, from.size(), to);
    // Steps over the inserted text so that it is not searched again. Replacing "a" by "aa" in
    // "aba" gives "aabaa" and a count of 2; without the step it would grow forever.
    at += to.size();
    ++count;
  }
  return count;
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  // substr stops at the end of the text, so a count past the length gives the whole text.
  return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first, int count) const {
  // A negative first moves to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc".
  if (first < 0) first = 0;
  if (first >= GetLength() || count == 0) return CString();
  return CString(m_text.substr(static_cast<size_t>(first), count < 0 ? std::string::npos : static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  // Must come before the subtraction below, which is unsigned and would wrap for a count beyond
  // the length.
  if (count >= GetLength()) return *this;
  return CString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

char* CString::GetBuffer(int minLength) {
  // Only grows, filling the new part with zero characters. The pointer holds until the text is
  // next changed or resized.
  if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength));
  // std::string keeps a terminator after its last character, so minLength + 1 bytes are writable.
  return &m_text[0];
}

void CString::ReleaseBuffer(int newLength) {
  const size_t length = newLength < 0 ? std::strlen(m_text.c_str()) : static_cast<size_t>(newLength);
  // Can only shorten. After GetBuffer(259) and a call that writes "COM3", the size goes from 259
  // back to 4.
  m_text.resize(length < m_text.size() ? length : m_text.size());
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  // Measuring uses up an argument list, so it works on a copy and leaves args for the real pass.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // Empty output and a formatting error (negative length) both end as empty text.
  if (length <= 0) {
    m_text.clear();
    return;
  }
  // Formatting goes to a separate buffer, so an argument may point into this string's own text:
  // m_text changes only after the last read. "COM3" has length 4 and takes 5 bytes.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  m_text.assign(buffer.data(), static_cast<size_t>(length));
}

bool CString::LoadString(UINT id) {
  m_text.clear();
  // A string table entry holds at most 65535 characters; grow until the text fits.
  for (int room = 256; room <= 65536; room *= 4) {
    std::vector<char> buffer(static_cast<size_t>(room));
    const int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer.data(), room);
    if (length <= 0) return false;
    // LoadStringA cuts long text without an error and then returns room - 1, so that length is
    // treated as possibly cut. A 255-character string is therefore read again with room for 1024.
    if (length < room - 1) {
      m_text.assign(buffer.data(), static_cast<size_t>(length));
      return true;
    }
  }
  return false;
}

// Compares full lengths, embedded terminators included, unlike the overloads that take a plain C
// string and go through Compare.
bool operator==(const CString& a, const CString& b) { return a.Str() == b.Str(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Str() < b.Str(); }

CString operator+(const CString& a, const CString& b) { return CString(a.Str() + b.Str()); }
// A null C string adds nothing here, and the next overload treats one as empty.
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
