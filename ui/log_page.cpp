// CLog: the log view's menu, the log file option, its Save-As dialog and its apply.
#include "ui/log_page.h"

#include <richedit.h>
#include <windowsx.h>

#include <shellapi.h>

#include <vector>

#include "classlib/file_dialog.h"
#include "classlib/menu.h"
#include "classlib/message_box.h"
#include "engine/activity_log.h"
#include "engine/engine_globals.h"
#include "res/resource.h"
#include "settings/settings_values.h"
#include "ui/folder_check.h"
#include "ui/save_failures.h"
#include "ui/ui_globals.h"

namespace {

const char kLogFilter[] = "Log files (*.log)|*.log|Text files (*.txt)|*.txt|All Files (*.*)|*.*||";

// An outcome line's file is named a few lines before it, though lines of other ports may lie
// between: this many lines back are looked at.
constexpr size_t kLinesLookedBack = 1000;

std::string AnsiOf(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, &narrow[0], length, nullptr, nullptr);
  return narrow;
}

// The view's lines up to the one holding the character at index, which comes last. Read in wide
// characters, which the view's character positions count.
std::vector<std::string> LinesUpTo(HWND view, size_t index) {
  const int length = GetWindowTextLengthW(view);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(view, &text[0], static_cast<int>(text.size()))));
  const size_t end = text.find_first_of(L"\r\n", index < text.size() ? index : text.size());
  std::vector<std::string> lines;
  size_t start = end == std::wstring::npos ? text.size() : end;
  // Backwards from the asked line, so that only the lines looked at are converted.
  while (lines.size() < kLinesLookedBack) {
    const size_t lineEnd = start;
    start = lineEnd == 0 ? std::wstring::npos : text.find_last_of(L"\r\n", lineEnd - 1);
    const size_t from = start == std::wstring::npos ? 0 : start + 1;
    lines.push_back(AnsiOf(text.substr(from, lineEnd - from)));
    if (start == std::wstring::npos) break;
    // "\r\n" ends one line.
    if (start > 0 && text[start] == L'\n' && text[start - 1] == L'\r') --start;
  }
  return std::vector<std::string>(lines.rbegin(), lines.rend());
}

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
      MapCommand<ID_SHOW_FILE, &CLog::OnShowFile>(),
      MapNotify<IDC_LOG_VIEW, EN_MSGFILTER, &CLog::OnViewMouse>(),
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
  // A double-click on a line opens Explorer at its file: the view tells of its mouse messages.
  const LRESULT events = ::SendMessageA(g_pLogView, EM_GETEVENTMASK, 0, 0);
  ::SendMessageA(g_pLogView, EM_SETEVENTMASK, 0, events | ENM_MOUSEEVENTS);
  // The view's tooltip learns of the mouse from those messages: watched by the tooltip itself,
  // every message the view gets (dozens for each log line) would pass through it first.
  ToolTipTools tools;
  tools.relayedByOwner = g_pLogView;
  EnableToolTips(true, tools);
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
  POINT inView = at;
  ::ScreenToClient(view, &inView);
  m_strShowFile = FileOfLineAt(CharAt(inView));
  if (m_strShowFile.empty()) popup.EnableMenuItem(ID_SHOW_FILE, MF_BYCOMMAND | MF_GRAYED);
  popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, m_hWnd);
  return 0;
}

void CLog::OnSelectAll() { ::SendMessageA(LogView(), EM_SETSEL, 0, -1); }

void CLog::OnCopy() { ::SendMessageA(LogView(), WM_COPY, 0, 0); }

LONG CLog::CharAt(POINT point) const {
  HWND view = LogView();
  if (!view) return -1;
  POINTL at = {point.x, point.y};
  return static_cast<LONG>(::SendMessageA(view, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at)));
}

std::string CLog::FileOfLineAt(LONG index) const {
  if (index < 0) return std::string();
  return FileOfLogLine(LinesUpTo(LogView(), static_cast<size_t>(index)));
}

void CLog::OnViewMouse(NMHDR* hdr, LRESULT* result) {
  const MSGFILTER* filter = reinterpret_cast<const MSGFILTER*>(hdr);
  *result = 0;
  RelayToolTipEvent(GetToolTipWindow(), hdr->hwndFrom, filter->msg, filter->wParam, filter->lParam);
  if (filter->msg != WM_LBUTTONDBLCLK) return;
  const POINT at = {GET_X_LPARAM(filter->lParam), GET_Y_LPARAM(filter->lParam)};
  const LONG index = CharAt(at);
  const std::string file = FileOfLineAt(index);
  if (file.empty()) return;
  m_strShowFile = file;
  // The line is selected instead of the word under the pointer: it is the line that was acted on.
  HWND view = LogView();
  const LRESULT line = ::SendMessageA(view, EM_EXLINEFROMCHAR, 0, index);
  const LRESULT start = ::SendMessageA(view, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  const LRESULT length = ::SendMessageA(view, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  CHARRANGE range = {static_cast<LONG>(start), static_cast<LONG>(start + length)};
  ::SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  // After the view has finished with its click: a message box or Explorer may take a while.
  PostMessage(WM_COMMAND, MAKEWPARAM(ID_SHOW_FILE, 0), 0);
  *result = 1;
}

void CLog::OnShowFile() {
  if (m_strShowFile.empty()) return;
  std::string now;
  if (WhereFileLiesNow(m_strShowFile, &now) == FilePlace::kGone) {
    CString gone;
    gone.LoadString(IDS_FILE_GONE);
    AfxMessageBox(gone + "\r\n\r\n" + m_strShowFile.c_str(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  OpenExplorerAt(now);
}

void CLog::OpenExplorerAt(const std::string& path) {
  // Explorer from the system's folder, not one found beside the server; the path, a full one
  // that exists, in quotes after "/select,", so it is never read as a switch.
  char windows[MAX_PATH] = "";
  const UINT length = GetWindowsDirectoryA(windows, sizeof(windows));
  if (length == 0 || length >= sizeof(windows)) return;
  const std::string explorer = std::string(windows) + "\\explorer.exe";
  const std::string parameters = "/select,\"" + path + "\"";
  ::ShellExecuteA(m_hWnd, "open", explorer.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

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
