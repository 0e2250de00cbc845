// The application object: the process entry's start, the title, the help path and ID_HELP.
#include <gtest/gtest.h>

#include "classlib/message_box.h"
#include "classlib/win_app.h"
#include "test_app.h"

namespace {

// Exercises the application object through a single CTestApp whose overrides record what reaches
// them. The tests call AfxWinMain like an ordinary function; InitInstance notes the title and help
// path it finds, and initResult decides whether the message loop is entered. ID_HELP travels
// through the message map to WinHelp, which only counts calls. The tests share this object, so
// those that change its title put the old one back.
CTestApp theApp;

}  // namespace

CTestApp& TestApp() { return theApp; }

const MessageMap* CTestApp::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapCommand<ID_HELP, &CWinApp::OnHelp>(),
  };
  // Built once, on the first call, and linked to the base class's map.
  static const MessageMap map(CWinApp::GetMessageMap(), entries);
  return &map;
}

BOOL CTestApp::InitInstance() {
  ++initCount;
  helpPathSeen = m_pszHelpFilePath;
  titleSeen = m_pszAppName;
  // WM_QUIT is thus already pending when the message loop starts, so the loop ends at once with 7
  // instead of blocking the test.
  if (initResult) PostQuitMessage(7);
  return initResult;
}

void CTestApp::WinHelp(DWORD_PTR, UINT) { ++helpCalls; }

TEST(WinApp, TheOneApplicationObjectIsFoundAndServesIdHelp) {
  ASSERT_EQ(&TestApp(), AfxGetApp());
  EXPECT_TRUE(AfxGetApp()->HasCommandHandler(ID_HELP));
  EXPECT_FALSE(AfxGetApp()->HasCommandHandler(ID_HELP + 1));
  const int before = TestApp().helpCalls;
  EXPECT_TRUE(AfxGetApp()->OnCmdMsg(ID_HELP));  // through the table to OnHelp and the overridden WinHelp
  EXPECT_EQ(before + 1, TestApp().helpCalls);
}

TEST(WinApp, HelpFilePathReplacesTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* exe;
    const char* help;
  } cases[] = {
      {"C:\\Tools\\server.exe", "C:\\Tools\\server.HLP"},
      {"C:\\Doc.v2\\server", "C:\\Doc.v2\\server.HLP"},
      {"C:\\a.b\\c.d.exe", "C:\\a.b\\c.d.HLP"},
      {"server.exe", "server.HLP"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.help, HelpFilePathFor(c.exe)) << c.exe;
}

TEST(WinApp, ProcessEntryPreparesTitleAndHelpPathThenRunsInitInstance) {
  CTestApp& app = TestApp();
  // A copy of the text rather than the pointer, because SetAppName below replaces what
  // m_pszAppName points to.
  const CString savedTitle = app.m_pszAppName;
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);

  app.initResult = FALSE;
  const int before = app.initCount;
  EXPECT_EQ(0, AfxWinMain(GetModuleHandleA(nullptr), const_cast<char*>("-x"), SW_SHOW));
  EXPECT_EQ(before + 1, app.initCount);
  EXPECT_EQ(HelpFilePathFor(exe), app.helpPathSeen);  // set before InitInstance runs
  EXPECT_EQ(savedTitle, app.titleSeen);                // a title given at construction stays
  EXPECT_STREQ("-x", app.m_lpCmdLine);

  // InitInstance TRUE: the message loop runs until WM_QUIT, whose code is the result.
  app.initResult = TRUE;
  EXPECT_EQ(7, AfxWinMain(GetModuleHandleA(nullptr), const_cast<char*>(""), SW_SHOW));
  app.initResult = FALSE;

  // Without a title of its own the application is named like the executable.
  app.SetAppName("");
  // With initResult FALSE this call returns without a message loop, but InitInstance has run and
  // noted the title.
  AfxWinMain(GetModuleHandleA(nullptr), const_cast<char*>(""), SW_SHOW);
  EXPECT_STREQ("classlib_tests", app.titleSeen);
  app.SetAppName(savedTitle);
}

TEST(WinApp, SetAppNameKeepsItsOwnCopy) {
  CTestApp& app = TestApp();
  const CString saved = app.m_pszAppName;
  {
    std::string temporary = "Temporary title";
    app.SetAppName(temporary.c_str());
    // Both texts have 15 characters, so the buffer is overwritten in place and a merely stored
    // pointer would show the new text.
    temporary.assign("overwritten!!!!");
  }
  EXPECT_STREQ("Temporary title", app.m_pszAppName);
  app.SetAppName(saved);
}

TEST(WinApp, RichEditLibraryMakesTheRichEditClass) {
  ASSERT_TRUE(AfxInitRichEdit());
  WNDCLASSA wc = {};
  // The class counts as present whether it is found under the library's module or with a null
  // instance.
  EXPECT_TRUE(GetClassInfoA(GetModuleHandleA("riched32.dll"), "RICHEDIT", &wc) ||
              GetClassInfoA(nullptr, "RICHEDIT", &wc));
  HWND edit = CreateWindowExA(0, "RICHEDIT", "", WS_POPUP | ES_MULTILINE, 0, 0, 100, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(nullptr, edit);
  if (edit) DestroyWindow(edit);
}
