// CServerApp: the application object; start-up builds and runs the main window once per process.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"
#include "classlib/win_app.h"

// The name of the single-instance mutex, without a namespace prefix: one instance per logged-on user.
constexpr char kAppMutexName[] = "OstrelVintraServerAppMutex";
// The same name for every Windows session of the machine (fast user switching, a terminal-server
// till, a Startup entry for all users): two servers would print every receipt twice.
constexpr char kAppGlobalMutexName[] = "Global\\OstrelVintraServerAppMutex";

// Exists while a server whose window has closed finishes a print before it quits: a second start
// meanwhile says so, not just that a server runs.
constexpr char kAppFinishingEventName[] = "OstrelVintraServerAppFinishing";

// The single-instance mutexes, held from start-up until the main window has closed.
extern HANDLE g_hAppMutex;
extern HANDLE g_hAppGlobalMutex;

// Whether CreateMutexA's outcome (a handle or none, and the last error) says that another server
// holds the name: it exists already, or it exists and may not be opened.
bool IsAnotherInstance(bool created, DWORD error);
// Takes the single-instance mutexes into g_hAppMutex and g_hAppGlobalMutex; false when another
// server runs, in this session or in another.
bool ClaimSingleInstance();
// Lets go of both.
void ReleaseSingleInstance();

// The help file beside the executable: the whole path upper-cased, every ".HLP" made ".CHM".
CString ChmHelpPath(const char* helpPath);

// InitInstance sets the title (string 107), refuses a second instance (string 109), points the
// help file at the ".CHM", and runs the main window with the Setup and Log pages modally. It
// returns FALSE in both endings, so the process ends without a message loop of its own.
class CServerApp : public CWinApp {
 public:
  CServerApp() = default;

  BOOL InitInstance() override;
  // Opens nothing: the only help is the help file, which the Help button opens.
  void WinHelp(DWORD_PTR data, UINT command) override;
  // ID_HELP has a handler, so the pages declare help and the sheet shows its Help button.
  const MessageMap* GetMessageMap() const override;
};
