// CHighColorPropertySheet: initialisation, the buttons' new meanings, tray, quitting and help.
#include "ui/main_sheet.h"

#include <shellapi.h>

#include "classlib/message_box.h"
#include "classlib/win_app.h"
#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "engine/run_control.h"
#include "res/resource.h"
#include "ui/about_dlg.h"
#include "ui/command_line.h"
#include "ui/server_tray.h"
#include "ui/ui_globals.h"

namespace {

constexpr int kSmallIconSize = 16;
constexpr UINT kToolTipOffset = 300;  // the main window's buttons: control number + 300
// The tray follows the running state once a second: workers begin, and may all end, by themselves.
constexpr UINT_PTR kTrayStateTimer = 23;

}  // namespace

bool UsesHighColourIcons(DWORD platformId, DWORD major, DWORD minor) {
  return platformId == VER_PLATFORM_WIN32_NT && (major > 5 || (major == 5 && minor >= 1));
}

bool RunningSystemUsesHighColourIcons() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExA(&version)) return false;
  return UsesHighColourIcons(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
}

CHighColorPropertySheet::CHighColorPropertySheet(UINT captionId, IRunCommands& runControl, CWnd* parent,
                                                 UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage), m_runControl(runControl), m_arguments(ProcessArguments()) {}

CHighColorPropertySheet::~CHighColorPropertySheet() {
  if (g_pRunCommands == &m_runControl) g_pRunCommands = nullptr;
  // The icons go with the sheet: nobody may use the globals any more.
  if (g_hIconSmall == m_smallIcon.Get()) g_hIconSmall = nullptr;
  if (g_hIconBusy == m_busyIcon.Get()) g_hIconBusy = nullptr;
}

const MessageMap* CHighColorPropertySheet::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFFFFFF, &CHighColorPropertySheet::OnToolTipText>(),
      MapNotifyRange<TTN_NEEDTEXTW, 0, 0xFFFFFFFF, &CHighColorPropertySheet::OnToolTipText>(),
      MapMessage<WM_TRAYNOTIFY, &CHighColorPropertySheet::OnTrayMessage>(),
      MapCommand<IDOK, &CHighColorPropertySheet::OnHide>(),
      MapCommand<IDCANCEL, &CHighColorPropertySheet::OnQuitButton>(),
      MapCommand<IDHELP, &CHighColorPropertySheet::OnHelpButton>(),
      MapCommand<ID_START, &CHighColorPropertySheet::OnStart>(),
      MapCommand<ID_STOP, &CHighColorPropertySheet::OnStop>(),
      MapCommand<ID_RESTART, &CHighColorPropertySheet::OnRestart>(),
      MapCommand<ID_RESTORE, &CHighColorPropertySheet::OnRestore>(),
      MapCommand<ID_ABOUT, &CHighColorPropertySheet::OnAbout>(),
      MapCommand<ID_EXIT, &CHighColorPropertySheet::OnExit>(),
      MapMessage<WM_SYSCOMMAND, &CHighColorPropertySheet::OnSysCommand>(),
      MapMessage<WM_TIMER, &CHighColorPropertySheet::OnTimer>(),
      MapMessage<WM_DESTROY, &CHighColorPropertySheet::OnDestroy>(),
      MapMessage<WM_QUERYENDSESSION, &CHighColorPropertySheet::OnQueryEndSession>(),
      MapMessage<WM_ENDSESSION, &CHighColorPropertySheet::OnEndSession>(),
  };
  static const MessageMap map(CPropertySheet::GetMessageMap(), entries);
  return &map;
}

BOOL CHighColorPropertySheet::OnInitDialog() {
  // The pages and the tray ask run control from their creation on.
  g_pRunCommands = &m_runControl;
  const BOOL result = CPropertySheet::OnInitDialog();
  InitTabImageList();

  GetDlgItem(IDCANCEL).SetWindowText("E&xit");
  GetDlgItem(IDOK).SetWindowText("&Hide");
  GetDlgItem(IDHELP).SetWindowText("H&elp");
  ModifyStyle(0, WS_MINIMIZEBOX);

  SetIcon(m_hIconBig.Load(IDI_MAIN, 0), TRUE);
  const bool highColour = RunningSystemUsesHighColourIcons();
  g_hIconSmall = m_smallIcon.Load(highColour ? IDI_SMALL : IDI_SMALL_OLD, kSmallIconSize);
  SetIcon(g_hIconSmall, FALSE);

  m_stoppedIcon.Load(highColour ? IDI_STOPPED : IDI_STOPPED_OLD, kSmallIconSize);
  m_problemIcon.Load(highColour ? IDI_PROBLEM : IDI_PROBLEM_OLD, kSmallIconSize);
  g_TrayIcon.Create(m_hWnd, WM_TRAYNOTIFY, "", m_stoppedIcon.Get(), IDR_TRAY_MENU);
  m_strTitle.LoadString(IDS_APP_TITLE);
  ShowRunState();
  g_TrayIcon.SetTargetWnd(m_hWnd);
  g_pTray = &g_TrayIcon;
  g_hIconBusy = m_busyIcon.Load(highColour ? IDI_BUSY : IDI_BUSY_OLD, kSmallIconSize);
  SetTimer(kTrayStateTimer, 1000);

  // Both pages exist from here on, before any command can run: the Log page's log view and the
  // Setup page's job table.
  SetActivePage(1);
  SetActivePage(0);

  // The switches ask for the buttons' own commands, handled once start-up is done.
  for (UINT command : SwitchCommands(m_arguments)) PostMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);

  m_helpKey.Install(m_hWnd);
  ToolTipTools tools;
  tools.stringOffset = kToolTipOffset;
  EnableToolTips(true, tools);
  return result;
}

bool CHighColorPropertySheet::InitTabImageList() {
  HWND tab = GetTabControl();
  if (!tab) return false;
  CImageList images;
  if (!images.Create(kSmallIconSize, kSmallIconSize, ILC_COLOR32 | ILC_MASK, 0, 1)) return false;
  for (int i = 0; i < GetPageCount(); ++i) {
    const PROPSHEETPAGEA& page = GetPage(i)->m_psp;
    if (page.dwFlags & PSP_USEHICON) {
      if (images.Add(page.hIcon) < 0) return false;
    } else if (page.dwFlags & PSP_USEICONID) {
      CIconHandle icon;
      if (!icon.Load(static_cast<UINT>(reinterpret_cast<UINT_PTR>(page.pszIcon)), kSmallIconSize) ||
          images.Add(icon.Get()) < 0)
        return false;
    }
  }
  // The sheet keeps and destroys the list it made itself; the new one is ours until the sheet
  // object goes or builds its tabs again.
  ::SendMessageA(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.m_hImageList));
  m_tabImages = std::move(images);
  return true;
}

bool CHighColorPropertySheet::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) {
  return ToolTipTextFromStrings(hdr, result, kToolTipOffset);
}

LRESULT CHighColorPropertySheet::OnTrayMessage(WPARAM wParam, LPARAM lParam) {
  return g_TrayIcon.OnTrayNotification(wParam, lParam);
}

void CHighColorPropertySheet::OnHide() { g_TrayIcon.HideToTray(m_hWnd); }

void CHighColorPropertySheet::OnRestore() { g_TrayIcon.RestoreFromTray(m_hWnd); }

bool CHighColorPropertySheet::ConfirmQuit() const {
  // Quitting stops printing: a reflex Enter must answer No.
  return AfxMessageBox(IDS_QUIT_QUESTION, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void CHighColorPropertySheet::OnQuitButton() {
  if (ConfirmQuit()) EndDialog(IDCANCEL);
}

LRESULT CHighColorPropertySheet::OnSysCommand(WPARAM wParam, LPARAM) {
  if ((wParam & 0xFFF0) == SC_CLOSE && !ConfirmQuit()) return 0;
  return Default();
}

void CHighColorPropertySheet::OnExit() { SendMessage(WM_CLOSE); }

void CHighColorPropertySheet::OnHelpButton() {
  const CWinApp* app = AfxGetApp();
  OpenHelpFile(app ? app->m_pszHelpFilePath : "");
}

void CHighColorPropertySheet::OpenHelpFile(const char* path) {
  ::ShellExecuteA(m_hWnd, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

void CHighColorPropertySheet::OnAbout() {
  CAboutDlg about;
  about.DoModal();
}

void CHighColorPropertySheet::OnStart() {
  SetActivePage(1);
  m_runControl.OnStart();
  ShowRunState();
}

void CHighColorPropertySheet::OnStop() {
  m_runControl.OnStop();
  ShowRunState();
}

void CHighColorPropertySheet::OnRestart() {
  m_runControl.OnRestart();
  ShowRunState();
}

void CHighColorPropertySheet::ShowRunState() {
  // Red lines are for whoever has not seen them: the window open on the screen has shown them.
  if (IsWindowVisible() && !::IsIconic(m_hWnd)) ForgetProblems();
  const ProblemsSince problems = ProblemsSaid();
  TraySummary summary;
  summary.bScanning = m_runControl.IsScanning();
  summary.nPorts = summary.bScanning ? m_runControl.ScanningPorts() : 0;
  summary.nPrinting = summary.bScanning ? m_runControl.PrintingPorts() : 0;
  summary.nProblems = problems.nCount;
  summary.problemsSince = problems.first;
  if (const CPortStatusBoard* board = m_runControl.StatusBoard()) {
    const StatusTotals totals = board->Totals();
    summary.bCounts = true;
    summary.nPrinted = totals.nPrinted;
    summary.nFailed = totals.nFailed;
  }
  HICON icon = m_stoppedIcon.Get();
  if (summary.bScanning) icon = summary.nProblems > 0 ? m_problemIcon.Get() : g_hIconSmall;
  // Set only when it changed: the shell is asked for nothing while the state stays.
  const std::string tip = RunStateTooltip(m_strTitle.Str(), summary, g_TrayIcon.TipRoom());
  if (m_stateShown && icon == m_hShownIcon && tip == m_strShownTip) return;
  m_stateShown = true;
  m_hShownIcon = icon;
  m_strShownTip = tip;
  // The icon first, the tooltip last: each is a call into the shell, during which this thread
  // answers other threads' sent messages, so whoever reads the new tooltip finds the new icon too.
  g_TrayIcon.SetIcon(icon);
  g_TrayIcon.ShowSummary(m_strTitle.Str(), summary);
}

LRESULT CHighColorPropertySheet::OnTimer(WPARAM wParam, LPARAM) {
  if (wParam == kTrayStateTimer) {
    ShowRunState();
    return 0;
  }
  return Default();
}

LRESULT CHighColorPropertySheet::OnDestroy(WPARAM, LPARAM) {
  m_helpKey.Remove();
  m_runControl.EndScanning();
  // A print still running is finished before the process ends (the start-up waits for it): the
  // tray icon stays meanwhile and says so.
  const std::vector<int> printing = m_runControl.PortsStillPrinting();
  if (printing.empty()) g_TrayIcon.HideIcon();
  else g_TrayIcon.SetTooltipText(FinishingTooltip(m_strTitle.Str(), printing).c_str());
  return Default();
}

LRESULT CHighColorPropertySheet::OnQueryEndSession(WPARAM, LPARAM) {
  // Windows may end the session: nothing here keeps it from doing so.
  return TRUE;
}

LRESULT CHighColorPropertySheet::OnEndSession(WPARAM wParam, LPARAM) {
  if (!wParam) return 0;
  // The session ends (shutdown or logoff) and the process with it once this returns: scanning
  // stops, and a print still running is waited for as long as Windows allows. The journal stays
  // whole; whatever is cut off is an interrupted print at the next start.
  g_TrayIcon.HideIcon();
  m_runControl.EndScanning();
  m_runControl.FinishPrints(kFinishPrintsMs);
  return 0;
}
