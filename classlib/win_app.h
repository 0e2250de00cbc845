// CWinApp: the one application object, its title and help file, and the process's start.
#pragma once

#include <windows.h>

#include "classlib/cmd_target.h"
#include "classlib/cstring.h"

#ifndef ID_HELP
#define ID_HELP 57670  // the standard help command
#endif

// One global object of a class derived from CWinApp is the application. The process entry
// (WinMain, in this library) sets the instance, the command line, the default title (the
// executable's name) and the help file path (the executable's path with ".HLP"), then calls
// InitInstance; when that returns FALSE the process ends with 0, otherwise Run's message loop
// runs until WM_QUIT.
//
//   class CServerApp : public CWinApp {
//    public:
//     BOOL InitInstance() override;          // build the main window, DoModal, return FALSE
//     void WinHelp(DWORD_PTR, UINT) override {}
//     const MessageMap* GetMessageMap() const override;  // MapCommand<ID_HELP, &CWinApp::OnHelp>()
//   };
//   CServerApp theApp;
//
// A table entry for ID_HELP makes the pages and the property sheet offer help: the sheet then
// shows its Help button (IDHELP, 9).
class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();
  // The message loop: returns the WM_QUIT code.
  virtual int Run();
  // Opens the help file at a topic; commands are the system's HELP_* values.
  virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
  // The standard handler for ID_HELP: the help file's contents.
  void OnHelp();

  // Both keep their own copy; the m_psz pointers then point to it.
  void SetAppName(const char* name);
  void SetHelpFilePath(const char* path);

  // What the process entry sets before InitInstance (tests call it too).
  void PrepareStart(HINSTANCE instance, LPSTR commandLine, int cmdShow);

  // The title: caption of every message box. Read here, change with SetAppName.
  const char* m_pszAppName = "";
  // The help file path. Read here, change with SetHelpFilePath.
  const char* m_pszHelpFilePath = "";
  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

 private:
  CString m_appName;
  CString m_helpFilePath;
};

// The application object; nullptr when the program has none.
CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// Where dialogs, menus, strings and icons are loaded from: the executable.
HINSTANCE AfxGetResourceHandle();

// The executable's path with the extension of its file name replaced by ".HLP".
CString HelpFilePathFor(const char* exePath);

// The process entry's work: PrepareStart, InitInstance, and Run when that asked for it.
int AfxWinMain(HINSTANCE instance, LPSTR commandLine, int cmdShow);

// Registers the common control classes the windows use (list view, tabs, tooltips); idempotent.
void AfxInitCommonControls();
// Loads the rich edit 1.0 library (riched32.dll) once, so the window class "RICHEDIT" exists.
// It stays loaded for the life of the process, as every rich edit window needs it.
BOOL AfxInitRichEdit();
