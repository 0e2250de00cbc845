// CWinApp: registration of the one application object, title, help path and message loop.
#include "classlib/win_app.h"

#include <commctrl.h>

namespace {

// Constant-initialised to null before any constructor runs, so a global CWinApp in another file
// can register itself here ahead of the process entry.
CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp(const char* appName) {
  g_app = this;
  if (appName) SetAppName(appName);
}

CWinApp::~CWinApp() {
  // An object that a later one has replaced leaves the later registration alone.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  MSG msg;
  // GetMessageA returns 0 for WM_QUIT and -1 for an error, so a plain truth test would keep
  // looping on errors.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command) {
  ::WinHelpA(GetActiveWindow(), m_pszHelpFilePath, command, data);
}

void CWinApp::OnHelp() { WinHelp(0, HELP_CONTENTS); }

void CWinApp::SetAppName(const char* name) {
  m_appName = name;
  // Taken again after each assignment, because the string may have moved to another buffer.
  m_pszAppName = m_appName;
}

void CWinApp::SetHelpFilePath(const char* path) {
  m_helpFilePath = path;
  m_pszHelpFilePath = m_helpFilePath;
}

void CWinApp::PrepareStart(HINSTANCE instance, LPSTR commandLine, int cmdShow) {
  m_hInstance = instance;
  m_lpCmdLine = commandLine;
  m_nCmdShow = cmdShow;
  char exePath[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(instance, exePath, MAX_PATH);
  // A length of MAX_PATH means the path was cut off; title and help path then stay as they were.
  if (length == 0 || length >= MAX_PATH) return;
  if (m_appName.IsEmpty()) {
    // The executable's file name without its extension.
    std::string name(exePath);
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    // "C:\srv\Server.exe" becomes "Server.exe", then "Server"; a name whose only dot comes first,
    // such as ".exe", stays whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    SetAppName(name.c_str());
  }
  SetHelpFilePath(HelpFilePathFor(exePath));
}

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() { return GetModuleHandleA(nullptr); }

CString HelpFilePathFor(const char* exePath) {
  const std::string path(exePath ? exePath : "");
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  // A dot in a folder name is no extension: in "C:\v1.2\server" the dot is at 5 and the last slash
  // at 7, so ".HLP" is appended to the whole path.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return CString((hasExtension ? path.substr(0, dot) : path) + ".HLP");
}

int AfxWinMain(HINSTANCE instance, LPSTR commandLine, int cmdShow) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  AfxInitCommonControls();
  app->PrepareStart(instance, commandLine, cmdShow);
  if (!app->InitInstance()) return 0;
  return app->Run();
}

void AfxInitCommonControls() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
}

BOOL AfxInitRichEdit() {
  // The static is initialised on the first call only, so a failed load is remembered and not tried
  // again.
  static HMODULE library = LoadLibraryA("riched32.dll");
  return library != nullptr;
}
