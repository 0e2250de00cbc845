// File names between the system's wide names and the ANSI code page the sender and the log use.
#pragma once

#include <windows.h>

#include <string>

// The wide form of an ANSI text.
std::wstring WideFromAnsi(const std::string& text);
// The ANSI form of a wide text, unknown characters as '?'; for log lines only.
std::string AnsiForLog(const std::wstring& text);
// The exact ANSI form of a wide text: false when a character has none, or only a best-fit one
// that would name another file ("é" becoming "e").
bool ExactAnsi(const std::wstring& text, std::string* out);

std::string Utf8FromWide(const std::wstring& text);
std::wstring WideFromUtf8(const std::string& text);

// Whether a long file name matches a wildcard pattern by the system's own rules, without regard
// to case: '*' any run; '?' one character, or nothing before a dot or at the end ("R??.TXT" takes
// "R1.TXT"); "*.*" every name; "*." a name without an extension; "name.*" also "name". The system
// also matches the short 8.3 alias ("*.txt" finds "x.txtpart" through "XTXTPA~1.TXT"); this check
// on the long name is what keeps a match through the alias alone out.
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);
