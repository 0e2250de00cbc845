// CString: 8-bit text in the ANSI code page, with the operations the windows use.
#pragma once

#include <windows.h>

#include <string>

// A value type over std::string. Reads as a plain C string wherever one is expected.
//   CString title;  title.LoadString(IDS_APP_TITLE);
//   CString label;  label.Format("COM%d", port);
//   if (arg.CompareNoCase("-hide") == 0) ...
class CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}  // NOLINT: plain text converts on purpose
  CString(const char* text, int length) : m_text(text ? std::string(text, static_cast<size_t>(length)) : std::string()) {}
  CString(const std::string& text) : m_text(text) {}  // NOLINT
  CString(char ch, int repeat) : m_text(static_cast<size_t>(repeat > 0 ? repeat : 0), ch) {}

  operator const char*() const { return m_text.c_str(); }  // NOLINT
  const char* GetString() const { return m_text.c_str(); }
  const std::string& Str() const { return m_text; }

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  char GetAt(int index) const { return m_text[static_cast<size_t>(index)]; }

  CString& operator=(const char* text) { m_text = text ? text : ""; return *this; }
  CString& operator+=(const char* text) { if (text) m_text += text; return *this; }
  CString& operator+=(const CString& text) { m_text += text.m_text; return *this; }
  CString& operator+=(char ch) { m_text += ch; return *this; }

  // Ordinal comparison: <0, 0, >0.
  int Compare(const char* text) const;
  // Comparison without regard to case, multibyte aware (the ANSI code page).
  int CompareNoCase(const char* text) const;

  // Case mapping in the user's locale; both return *this.
  CString& MakeUpper();
  CString& MakeLower();

  // Index of the first occurrence at or after start, -1 when there is none.
  int Find(const char* sub, int start = 0) const;
  int Find(char ch, int start = 0) const;
  // Replaces every occurrence of oldText (not empty) by newText; returns how many.
  int Replace(const char* oldText, const char* newText);

  CString Left(int count) const;
  CString Mid(int first, int count = -1) const;
  CString Right(int count) const;

  // printf-style formatting; the format must be the program's own text, never outside text.
  void Format(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));
  void FormatV(const char* format, va_list args);

  // Room for a system call to write into: at least minLength characters plus the terminator,
  // the current text kept. ReleaseBuffer then takes the text up to its terminator (or newLength
  // characters) as the new text; no other call may come in between.
  //   GetPrivateProfileStringA(..., s.GetBuffer(259), 260, ...);  s.ReleaseBuffer();
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

  // Loads a string of the program's string table; false (and empty) when there is none.
  bool LoadString(UINT id);

 private:
  std::string m_text;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
