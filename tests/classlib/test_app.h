// The class library tests' application object: a title, an ID_HELP entry and a recorded start.
#pragma once

#include "classlib/win_app.h"

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("Class library tests") {}

  BOOL InitInstance() override;
  void WinHelp(DWORD_PTR data, UINT command) override;
  const MessageMap* GetMessageMap() const override;

  // What InitInstance saw, and what it answers.
  int initCount = 0;
  CString helpPathSeen;
  CString titleSeen;
  BOOL initResult = FALSE;
  int helpCalls = 0;
};

CTestApp& TestApp();
