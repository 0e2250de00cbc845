// CLog: the log view's menu, the log file option, its Save-As dialog and its apply.
#include "ui/log_page.h"

#include <richedit.h>
#include <windowsx.h>

#include "classlib/file_dialog.h"
#include "classlib/menu.h"
#include "engine/engine_globals.h"
#include "res/resource.h"
#include "settings/settings_values.h"
#include "ui/folder_check.h"
#include "ui/save_failures.h"
#include "ui/ui_globals.h"

namespace {

const char kLogFilter[] = "Log files (*.log)|*.log|Text files (*.txt)|*.txt|All Files (*.*)|*.*||";

}  // namespace

CLog::CLog(UINT iconId) : CPropertyPage(IDD_LOG), m_nIconID(iconId), m_pIni(&g_iniApp) {
  if (iconId) SetTabIcon(iconId);
}

CLog::~CLog() = default;

const MessageMap* CLog::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapControl<IDC_USE_LOG_FILE, BN_CLICKED, &CLog::OnSettingChanged>(),
      MapControl<IDC_LOG_FILE, EN_CHANGE, &CLog::OnSettingChanged>(),
      MapCommand<IDC_CHOOSE_LOG_FILE, &CLog::OnChooseLogFile>(),
      MapMessage<WM_CONTEXTMENU, &CLog::OnContextMenu>(),
      MapCommand<ID_SELECT_ALL, &CLog::OnSelectAll>(),
      MapCommand<ID_EDIT_COPY, &CLog::OnCopy>(),
      MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFFFFFF, &CLog::OnToolTipText>(),
      MapNotifyRange<TTN_NEEDTEXTW, 0, 0xFFFFFFFF, &CLog::OnToolTipText>(),
  };
  static const MessageMap map(CPropertyPage::GetMessageMap(), entries);
  return &map;
}

void CLog::DoDataExchange(bool save) {
  DDX_Text(save, IDC_LOG_FILE, m_strLogFile);
  DDX_Check(save, IDC_USE_LOG_FILE, m_bUseLogFile);
}

HWND CLog::LogView() const { return ::GetDlgItem(m_hWnd, IDC_LOG_VIEW); }

BOOL CLog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_bUseLogFile = ReadUseLogFile(*m_pIni) ? 1 : 0;
  m_strLogFile = ReadLogFile(*m_pIni);
  // The stored option is in force from start-up, as if the page had been applied once: the main
  // window creates this page before any command runs, so an unattended "-start" keeps its log.
  PutLogFileInForce();
  // The data exchange holds the path field's change notification back: loading marks nothing.
  UpdateData(false);
  g_pLogView = LogView();
  // The page is made at start-up, before any command runs: the view's first line says so when
  // the settings (and the receipt journal beside them) cannot be written.
  SayIfSettingsFolderUnwritable(m_pIni->GetPath(), LogView());
  EnableToolTips();
  return TRUE;
}

void CLog::OnWindowGone() {
  // The view went with the page's children: nothing may write to it any more.
  if (g_pLogView && !::IsWindow(g_pLogView)) g_pLogView = nullptr;
  CPropertyPage::OnWindowGone();
}

void CLog::OnSettingChanged() { SetModified(TRUE); }

void CLog::PutLogFileInForce() { g_strLogFile = m_bUseLogFile ? m_strLogFile : CString(); }

bool CLog::ChooseLogFileName(CString& path) {
  // OFN_NOCHANGEDIR: the dialog must not move the process's current directory under the workers.
  CFileDialog dialog(FALSE, ".log", path, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, kLogFilter, this);
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

void CLog::OnChooseLogFile() {
  // A path typed into the field is where the dialog starts.
  UpdateData(true);
  CString chosen = m_strLogFile;
  if (!ChooseLogFileName(chosen)) return;
  m_strLogFile = chosen;
  UpdateData(false);
  SetModified(TRUE);
}

LRESULT CLog::OnContextMenu(WPARAM, LPARAM lParam) {
  const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  HWND view = LogView();
  if (!view || ::WindowFromPoint(at) != view) return 0;
  CMenu menu;
  if (!menu.LoadMenu(IDR_CONTEXT_MENU)) return 0;
  CMenuRef popup = menu.GetSubMenu(0);
  if (!popup) return 0;
  CHARRANGE selection = {0, 0};
  ::SendMessageA(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  if (selection.cpMin == selection.cpMax) popup.EnableMenuItem(ID_EDIT_COPY, MF_BYCOMMAND | MF_GRAYED);
  popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, m_hWnd);
  return 0;
}

void CLog::OnSelectAll() { ::SendMessageA(LogView(), EM_SETSEL, 0, -1); }

void CLog::OnCopy() { ::SendMessageA(LogView(), WM_COPY, 0, 0); }

bool CLog::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) { return ToolTipTextFromStrings(hdr, result, 0); }

BOOL CLog::OnApply() {
  UpdateData(true);
  // The path is stored even when the option is off, so it is there again next time.
  NoteSaveFailure(WriteLogFileOption(*m_pIni, m_strLogFile, m_bUseLogFile != 0));
  PutLogFileInForce();
  // Scanning restarts with the log file now in force; SendMessage waits until it has.
  if (ScanningNow()) GetParent().SendMessage(WM_COMMAND, MAKEWPARAM(ID_RESTART, 0), 0);
  ReportSaveFailures(m_hWnd);
  return CPropertyPage::OnApply();
}
