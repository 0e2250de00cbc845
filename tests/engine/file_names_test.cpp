// File names and identities: the wildcard match of a long name, exact code page conversions, and
// the identity read that tells a rewritten or another file from the one that was sent.
#include <gtest/gtest.h>

#include "engine/dispatch_fixture.h"
#include "engine/file_identity.h"
#include "engine/file_names.h"

using namespace engine_test;
using namespace testing_support;

// The read after a print, which takes the volume as given, sees what the full read before it saw,
// and a rewritten or another file is told apart.
TEST(FileIdentity, TheReadOnAKnownVolumeAgreesWithTheFullRead) {
  TempDir dir;
  const std::wstring first = WideFromAnsi(dir.Path() + "first.txt");
  const std::wstring second = WideFromAnsi(dir.Path() + "second.txt");
  ASSERT_TRUE(WriteWide(first, "RECEIPT\n"));
  ASSERT_TRUE(WriteWide(second, "RECEIPT\n"));
  FileIdentity full;
  {
    CHandle file(CreateFileW(first.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file && ReadIdentity(file.Get(), &full));
  }
  EXPECT_EQ(8u, full.nSize);
  EXPECT_NE(0u, full.nIndex);

  FileIdentity again;
  DWORD error = 0;
  ASSERT_EQ(IdentityRead::kRead, ReadIdentityOf(first, WideFromAnsi(dir.Path()), full.dwVolume, &again, &error));
  EXPECT_EQ(full, again);

  FileIdentity other;
  ASSERT_EQ(IdentityRead::kRead, ReadIdentityOf(second, WideFromAnsi(dir.Path()), full.dwVolume, &other, &error));
  EXPECT_NE(full.nIndex, other.nIndex);
  ASSERT_TRUE(WriteWide(first, "RECEIPT, LONGER\n"));
  ASSERT_EQ(IdentityRead::kRead, ReadIdentityOf(first, WideFromAnsi(dir.Path()), full.dwVolume, &again, &error));
  EXPECT_NE(full, again);
  DeleteFileW(first.c_str());
  EXPECT_EQ(IdentityRead::kGone, ReadIdentityOf(first, WideFromAnsi(dir.Path()), full.dwVolume, &again, &error));
}

TEST(FileNames, TheLongNameMustMatchThePatternItself) {
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
  };
  const Case cases[] = {
      {L"a.txt", L"*.txt", true},      {L"A.TXT", L"*.txt", true},       {L"x.txtpart", L"*.txt", false},
      {L"x.txt.bak", L"*.txt", false}, {L"noext", L"*.*", true},         {L"noext", L"no*.*", true},
      {L"r1.txt", L"r?.txt", true},    {L"r12.txt", L"r?.txt", false},   {L"abc", L"a*c", true},
      {L"abcd", L"a*c", false},        {L"aXbXc", L"a*b*c", true},       {L"", L"*", true},
      // The system's own rules: '?' matches nothing before a dot or at the end, "*." a name
      // without an extension, "name.*" the bare name too.
      {L"R1.TXT", L"R??.TXT", true},   {L"R12.TXT", L"R??.TXT", true},   {L"R123.TXT", L"R??.TXT", false},
      {L"R.TXT", L"R??.TXT", true},    {L"r.txt", L"r?.txt", true},      {L"a", L"a?", true},
      {L"ab", L"a?", true},            {L"abc", L"a?", false},           {L"noext", L"*.", true},
      {L"a.txt", L"*.", false},        {L"abc", L"abc.*", true},         {L"abc.d", L"abc.*", true},
      {L"abcd", L"abc.*", false},      {L"a.b.txt", L"*.txt", true},     {L"a.b.txt", L"*.b", false},
      {L"x.tx", L"*.tx?", true},       {L"x.t", L"*.tx?", false},        {L"report.txt", L"re*rt.t?t", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8FromWide(std::wstring(c.name) + L" " + c.pattern));
    EXPECT_EQ(c.matches, MatchesPattern(c.name, c.pattern));
  }
}

TEST(FileNames, OnlyAnExactConversionNamesTheFile) {
  std::string ansi;
  EXPECT_TRUE(ExactAnsi(L"receipt 7.txt", &ansi));
  EXPECT_EQ("receipt 7.txt", ansi);
  // Cyrillic has no place in a Western code page; "A" with a macron only reaches "A" by best fit.
  EXPECT_FALSE(ExactAnsi(L"\x0447\x0435\x043a.txt", &ansi));
  EXPECT_FALSE(ExactAnsi(L"\x0100" L"b.txt", &ansi));
  EXPECT_EQ(L"\x0447.txt", WideFromUtf8(Utf8FromWide(L"\x0447.txt")));
}

