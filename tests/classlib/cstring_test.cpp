// CString: formatting, comparison without case, case mapping, search, replace and loading.
#include <gtest/gtest.h>

#include <cstring>

#include "classlib/cstring.h"
#include "res/resource.h"
#include "test_resources.h"

// Two brackets around 5000 characters make 5002, so the closing one is at index 5001. Formatting
// an empty argument replaces the long text with an empty one.
TEST(CString, FormatsNumbersAndTextOfAnyLength) {
  CString s;
  s.Format("COM%d", 12);
  EXPECT_STREQ("COM12", s);
  s.Format("[%02u:%02u:%02u] (COM%d): ", 9u, 5u, 7u, 3);
  EXPECT_STREQ("[09:05:07] (COM3): ", s);
  const std::string longText(5000, 'x');
  s.Format("<%s>", longText.c_str());
  EXPECT_EQ(5002, s.GetLength());
  EXPECT_EQ('>', s.GetAt(5001));
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
}

// Compare and operator== must agree in every case, so both are checked against the same flag. A
// different first character, a missing one or an extra one at the end makes the texts unequal in
// either mode.
TEST(CString, ComparesWithAndWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equalNoCase;
    bool equal;
  } cases[] = {
      {"-hide", "-hide", true, true},    {"-HIDE", "-hide", true, false}, {"-Start", "-start", true, false},
      {"/hide", "-hide", false, false},  {"hide", "-hide", false, false}, {"-hide1", "-hide", false, false},
      {"", "", true, true},              {"COM1", "com1", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.equalNoCase, CString(c.a).CompareNoCase(c.b) == 0) << c.a << " / " << c.b;
    EXPECT_EQ(c.equal, CString(c.a).Compare(c.b) == 0) << c.a << " / " << c.b;
    EXPECT_EQ(c.equal, CString(c.a) == c.b) << c.a << " / " << c.b;
  }
  // The sign carries the order, so the checks ask for less or greater than zero and not for a
  // particular number.
  EXPECT_LT(CString("COM1").Compare("COM2"), 0);
  EXPECT_GT(CString("b").CompareNoCase("A"), 0);
}

TEST(CString, UpperCaseAndReplaceMakeTheHelpFilePath) {
  struct Case {
    const char* path;
    const char* expected;
    int replaced;
  } cases[] = {
      {"C:\\Tools\\server.HLP", "C:\\TOOLS\\SERVER.CHM", 1},
      {"C:\\Doc.hlp\\Server.hlp", "C:\\DOC.CHM\\SERVER.CHM", 2},
      {"C:\\Tools\\server", "C:\\TOOLS\\SERVER", 0},
      {".HLP.HLP", ".CHM.CHM", 2},
  };
  for (const Case& c : cases) {
    CString s(c.path);
    // Upper case has to come first, because Replace matches case exactly: ".hlp" would not be
    // found by ".HLP".
    s.MakeUpper();
    // Every occurrence is replaced, not just the extension at the end. "C:\Doc.hlp\Server.hlp"
    // therefore counts 2 and its folder is renamed in the text too.
    EXPECT_EQ(c.replaced, s.Replace(".HLP", ".CHM")) << c.path;
    EXPECT_STREQ(c.expected, s) << c.path;
  }
}

// Replaced text is not searched again, or turning ";" into ";;" would never end. The three
// separators of "a;b;;c" become six; going back, one pair after a and two pairs after b make three
// replacements again. An empty search text matches nothing and gives 0.
TEST(CString, ReplaceHandlesGrowingShrinkingAndOverlappingTexts) {
  CString s("a;b;;c");
  EXPECT_EQ(3, s.Replace(";", ";;"));
  EXPECT_STREQ("a;;b;;;;c", s);
  EXPECT_EQ(3, s.Replace(";;", ";"));
  EXPECT_STREQ("a;b;;c", s);
  EXPECT_EQ(1, s.Replace("a", ""));
  EXPECT_STREQ(";b;;c", s);
  EXPECT_EQ(0, s.Replace("", "x"));
  CString aaa("aaa");
  EXPECT_EQ(1, aaa.Replace("aa", "b"));  // left to right, no overlap
  EXPECT_STREQ("ba", aaa);
}

// The indices start at 0: ';' is at 5, 'D' at 6, and the second ":\" at 7, since a start of 2
// passes over the one at 1. A start beyond the end finds nothing, and counts that are too large or
// negative are brought back to the text's limits instead of failing.
TEST(CString, FindAndPartsReturnWhatTheIndicesSay) {
  const CString s("C:\\in;D:\\out");
  EXPECT_EQ(5, s.Find(';'));
  EXPECT_EQ(5, s.Find(";"));
  EXPECT_EQ(-1, s.Find(';', 6));
  EXPECT_EQ(7, s.Find(":\\", 2));
  EXPECT_EQ(-1, s.Find("x"));
  EXPECT_EQ(-1, s.Find("C", 100));
  EXPECT_STREQ("C:\\in", s.Left(5));
  EXPECT_STREQ("D:\\out", s.Mid(6));
  EXPECT_STREQ("D:", s.Mid(6, 2));
  EXPECT_STREQ("out", s.Right(3));
  EXPECT_STREQ("", s.Mid(100));
  EXPECT_STREQ(s, s.Right(100));
  EXPECT_STREQ("", s.Left(-1));
}

TEST(CString, ConcatenatesAndCompares) {
  CString s = CString("C:\\in") + ";" + CString("D:\\out");
  s += '!';
  EXPECT_STREQ("C:\\in;D:\\out!", s);
  EXPECT_TRUE(s == CString("C:\\in;D:\\out!"));
  // A plain literal on the left needs its own form of operator+.
  EXPECT_TRUE("x" + CString("y") == "xy");
  // The order is by characters, so "COM10" comes before "COM2".
  EXPECT_TRUE(CString("COM10") < CString("COM2"));
  EXPECT_TRUE(CString() != "a");
  EXPECT_STREQ("---", CString('-', 3));
}

TEST(CString, LoadsStringsOfTheStringTableWhateverTheirLength) {
  CString s;
  // One object is used for three loads, so each result must replace what the load before it left.
  ASSERT_TRUE(s.LoadString(IDS_APP_TITLE));
  EXPECT_STREQ("Ostrel Fiscal Printer Server v1.1", s);
  ASSERT_TRUE(s.LoadString(IDS_T_LONG));  // longer than the first buffer
  EXPECT_EQ(306, s.GetLength());
  EXPECT_STREQ("end", s.Right(3));
  // A missing string: false, and the text is empty rather than the old one.
  EXPECT_FALSE(s.LoadString(9999));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, ABufferFilledBySystemCallsBecomesTheText) {
  CString s("old text");
  // Room for 259 characters plus the terminator, which is why the system call may be told 260.
  char* buffer = s.GetBuffer(259);
  EXPECT_STREQ("old text", buffer);  // the text is kept
  const int written = GetModuleFileNameA(nullptr, buffer, 260);
  ASSERT_GT(written, 0);
  // Without an argument the length is measured up to the terminator. Until then the object cannot
  // know how much the system call wrote.
  s.ReleaseBuffer();
  EXPECT_EQ(written, s.GetLength());
  EXPECT_STREQ(".exe", s.Right(4).MakeLower());

  CString cut("0123456789");
  cut.GetBuffer(4);  // smaller than the text: nothing lost
  // An explicit length cuts the text there, without looking for a terminator: ten digits become
  // four.
  cut.ReleaseBuffer(4);
  EXPECT_STREQ("0123", cut);
  CString empty;
  std::strcpy(empty.GetBuffer(5), "abc");
  empty.ReleaseBuffer();
  EXPECT_STREQ("abc", empty);
}
