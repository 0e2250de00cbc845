// CServerApp: title, single-instance guard, help file, and the main window's modal run.
#include "ui/server_app.h"

#include "classlib/message_box.h"
#include "classlib/scoped_handle.h"
#include "res/resource.h"
#include "ui/engine_run_commands.h"
#include "ui/log_page.h"
#include "ui/main_sheet.h"
#include "ui/server_tray.h"
#include "ui/setup_page.h"

HANDLE g_hAppMutex = nullptr;
HANDLE g_hAppGlobalMutex = nullptr;

bool IsAnotherInstance(bool created, DWORD error) {
  if (created) return error == ERROR_ALREADY_EXISTS;
  return error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

bool ClaimSingleInstance() {
  for (const char* name : {kAppMutexName, kAppGlobalMutexName}) {
    if (CHandle running{OpenMutexA(SYNCHRONIZE, FALSE, name)}) return false;
  }
  // Two servers would print every receipt twice: a mutex that exists (made between the check
  // above and here) or that we may not open (another user's server) refuses too. Any other
  // failure leaves the program running unguarded rather than not at all; the receipt journal,
  // which one server at a time can hold, still keeps a second one of this folder from scanning.
  CHandle mutex(CreateMutexA(nullptr, TRUE, kAppMutexName));
  if (IsAnotherInstance(mutex.IsValid(), GetLastError())) return false;
  CHandle global(CreateMutexA(nullptr, TRUE, kAppGlobalMutexName));
  if (IsAnotherInstance(global.IsValid(), GetLastError())) return false;
  g_hAppMutex = mutex.Detach();
  g_hAppGlobalMutex = global.Detach();
  return true;
}

void ReleaseSingleInstance() {
  for (HANDLE* mutex : {&g_hAppMutex, &g_hAppGlobalMutex}) {
    if (*mutex) CloseHandle(*mutex);
    *mutex = nullptr;
  }
}

CString ChmHelpPath(const char* helpPath) {
  CString path(helpPath);
  path.MakeUpper();
  path.Replace(".HLP", ".CHM");
  return path;
}

const MessageMap* CServerApp::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapCommand<ID_HELP, &CWinApp::OnHelp>(),
  };
  static const MessageMap map(CWinApp::GetMessageMap(), entries);
  return &map;
}

void CServerApp::WinHelp(DWORD_PTR, UINT) {}

BOOL CServerApp::InitInstance() {
  // First, so that even the refusal below is captioned with the title.
  CString title;
  title.LoadString(IDS_APP_TITLE);
  SetAppName(title);

  if (!ClaimSingleInstance()) {
    const bool finishing = CHandle(OpenEventA(SYNCHRONIZE, FALSE, kAppFinishingEventName)).IsValid();
    AfxMessageBox(finishing ? IDS_FINISHING_PRINT : IDS_ALREADY_RUNNING, MB_OK | MB_ICONERROR);
    return FALSE;
  }

  SetHelpFilePath(ChmHelpPath(m_pszHelpFilePath));
  AfxInitRichEdit();

  {
    CTest setup(IDI_SETUP_TAB);
    CLog log(IDI_LOG_TAB);
    CEngineRunCommands runControl;
    CHighColorPropertySheet sheet(IDS_APP_TITLE, runControl, nullptr, 0);
    sheet.AddPage(&setup);
    sheet.AddPage(&log);
    sheet.DoModal();
    // The window has closed; a print still running is finished before the process ends.
    if (!runControl.PortsStillPrinting().empty()) {
      const CHandle finishing(CreateEventA(nullptr, TRUE, FALSE, kAppFinishingEventName));
      runControl.FinishPrints(kFinishPrintsMs);
    }
    g_TrayIcon.HideIcon();
    ReleaseSingleInstance();
  }
  return FALSE;
}
