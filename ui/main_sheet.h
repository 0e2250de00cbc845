// CHighColorPropertySheet: the main window, a property sheet with the Setup and Log pages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "classlib/image_list.h"
#include "classlib/property_sheet.h"
#include "ui/help_key.h"
#include "ui/icon_handle.h"
#include "ui/run_commands.h"

// The buttons become Hide (OK), Exit (Cancel) and Help; the tabs get their icons in full colour;
// the tray icon g_TrayIcon is created for this window and sends its commands here. Start, Stop
// and Restart, from the Setup page's buttons, the tray menu and "-start", go to run control.
// Pages are added by the caller: Setup first (page 0), Log second (page 1).
class CHighColorPropertySheet : public CPropertySheet {
 public:
  // runControl is borrowed and outlives the sheet's run.
  CHighColorPropertySheet(UINT captionId, IRunCommands& runControl, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CHighColorPropertySheet() override;

  const MessageMap* GetMessageMap() const override;

  // The arguments the switches are read from at initialisation; the process's own by default.
  void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }

 protected:
  BOOL OnInitDialog() override;
  // Opens the help file with the shell.
  virtual void OpenHelpFile(const char* path);

 private:
  bool InitTabImageList();

  bool OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);
  LRESULT OnTrayMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
  LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
  LRESULT OnEndSession(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
  void OnHide();
  void OnQuitButton();
  void OnHelpButton();
  void OnStart();
  void OnStop();
  void OnRestart();
  void OnRestore();
  void OnAbout();
  void OnExit();

  // The tray's tooltip and icon at rest from run control's state, when it changed.
  void ShowRunState();

  // Asks string 108, No the default button; true on Yes.
  bool ConfirmQuit() const;

  IRunCommands& m_runControl;
  std::vector<std::string> m_arguments;
  CIconHandle m_hIconBig;    // icon 128, the big window icon
  CIconHandle m_smallIcon;   // g_hIconSmall while the window lives
  CIconHandle m_busyIcon;    // g_hIconBusy while the window lives
  CIconHandle m_stoppedIcon;  // the tray icon at rest while scanning does not run
  CIconHandle m_problemIcon;  // at rest while scanning runs and a red line has not been seen
  CString m_strTitle;         // string 107, the start of the tray's tooltip
  bool m_stateShown = false;
  HICON m_hShownIcon = nullptr;
  std::string m_strShownTip;
  CImageList m_tabImages;  // lent to the tab control while the window lives
  CHelpKey m_helpKey;      // F1 is the Help button while the window lives
};

// How long a print still running when the server quits (or the session ends) is waited for.
constexpr DWORD kFinishPrintsMs = 2 * 60 * 1000;

// True on the NT family from version 5.1 on: the systems that show 24-bit icons.
bool UsesHighColourIcons(DWORD platformId, DWORD major, DWORD minor);
bool RunningSystemUsesHighColourIcons();
