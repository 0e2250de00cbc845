// CTest: loading and storing the job table, Add/Edit/Delete, the options and the run buttons.
#include "ui/setup_page.h"

#include <windowsx.h>

#include <vector>

#include "classlib/menu.h"
#include "classlib/message_box.h"
#include "res/resource.h"
#include "settings/com_ports.h"
#include "settings/job_table_store.h"
#include "settings/settings_paths.h"
#include "settings/settings_values.h"
#include "ui/port_dlg.h"
#include "ui/save_failures.h"
#include "ui/status_text.h"
#include "ui/ui_globals.h"

namespace {

constexpr UINT_PTR kRunStateTimer = 22;
// Posted when the page is about to be shown: the Status column is brought up to date once it is.
constexpr UINT kShowStatusNow = WM_APP + 1;
constexpr int kStatusColumn = 2;
constexpr int kComWidth = 60;
constexpr int kStatusWidth = 250;
constexpr int kMinPathsWidth = 120;

COLORREF ColourOf(StatusLook look, COLORREF plain) {
  switch (look) {
    case StatusLook::kTrouble:
      return kLogRed;
    case StatusLook::kIdle:
      return GetSysColor(COLOR_GRAYTEXT);
    case StatusLook::kPlain:
      break;
  }
  return plain;
}

}  // namespace

CTest::CTest(UINT iconId) : CPropertyPage(IDD_SETUP), m_nIconID(iconId), m_pIni(&g_iniApp) {
  if (iconId) SetTabIcon(iconId);
}

CTest::~CTest() {
  if (g_pPortList == &m_list) g_pPortList = nullptr;
}

void CTest::BindSettings(const CIniFile& serverIni, const char* senderIni) {
  m_pIni = &serverIni;
  m_strBoundSenderIni = senderIni;
}

const MessageMap* CTest::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFFFFFF, &CTest::OnToolTipText>(),
      MapNotifyRange<TTN_NEEDTEXTW, 0, 0xFFFFFFFF, &CTest::OnToolTipText>(),
      MapCommand<IDC_ADD, &CTest::OnAdd>(),
      MapCommand<IDC_EDIT, &CTest::OnEdit>(),
      MapCommand<IDC_DELETE, &CTest::OnDelete>(),
      MapMessage<WM_CONTEXTMENU, &CTest::OnContextMenu>(),
      MapControl<IDC_BALLOON, BN_CLICKED, &CTest::OnSettingChanged>(),
      MapControl<IDC_ENCODING, CBN_SELCHANGE, &CTest::OnSelchangeEncoding>(),
      MapMessage<WM_TIMER, &CTest::OnTimer>(),
      MapMessage<WM_SHOWWINDOW, &CTest::OnShowWindow>(),
      MapMessage<kShowStatusNow, &CTest::OnShowStatusNow>(),
      MapNotify<IDC_PORT_LIST, NM_CUSTOMDRAW, &CTest::OnListCustomDraw>(),
  };
  // Start, Stop and Restart have no entry: the base passes them on to the main window.
  static const MessageMap map(CPropertyPage::GetMessageMap(), entries);
  return &map;
}

void CTest::DoDataExchange(bool save) {
  DDX_Control(save, IDC_PORT_LIST, m_list);
  DDX_Check(save, IDC_BALLOON, m_bBalloon);
  DDX_CBIndex(save, IDC_ENCODING, m_nEncoding);
}

BOOL CTest::OnInitDialog() {
  // The Encoding box is sorted: "DOS" is item 0 and "Windows" item 1.
  SendDlgItemMessage(IDC_ENCODING, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("DOS"));
  SendDlgItemMessage(IDC_ENCODING, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Windows"));
  CPropertyPage::OnInitDialog();

  m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT |
                          LVS_EX_LABELTIP);
  InsertColumns();
  LoadJobTable();

  m_bBalloon = ReadBalloon(*m_pIni) ? 1 : 0;
  g_bBalloon = m_bBalloon;
  g_pPortList = &m_list;
  EnableToolTips();

  m_strSenderIni = m_strBoundSenderIni.IsEmpty() ? CString(SenderIniPath()) : m_strBoundSenderIni;
  m_nEncoding = ReadWindowsEncoding(CIniFile(m_strSenderIni)) ? 1 : 0;
  UpdateData(false);
  ShowPortStatus();
  SetTimer(kRunStateTimer, 1000);
  return TRUE;
}

void CTest::InsertColumns() {
  RECT client = {};
  ::GetClientRect(m_list.GetSafeHwnd(), &client);
  const int rest = client.right - client.left - kComWidth - kStatusWidth - GetSystemMetrics(SM_CXVSCROLL);
  m_list.InsertColumn(0, "COM", LVCFMT_RIGHT, kComWidth);
  m_list.InsertColumn(1, "Path(s) (use ; as delimiter)", LVCFMT_LEFT, rest > kMinPathsWidth ? rest : kMinPathsWidth);
  m_list.InsertColumn(kStatusColumn, "Status", LVCFMT_LEFT, kStatusWidth);
  // The state at a glance next to the port; the long paths last, where a cut matters least.
  const int order[] = {0, kStatusColumn, 1};
  m_list.SetColumnOrderArray(3, order);
}

void CTest::ShowPortStatus() {
  const CPortStatusBoard* board = g_pRunCommands ? g_pRunCommands->StatusBoard() : nullptr;
  // Nobody sees a hidden page (a server in the tray, the Log page in front): its column waits
  // until the page is shown, so an idle server with many ports costs nothing here.
  if (!board || !m_list.GetSafeHwnd() || !IsWindowVisible()) return;
  const SYSTEMTIME now = board->Now();
  const int count = m_list.GetItemCount();
  for (int row = 0; row < count; ++row) {
    const StatusCell cell = PortStatusCell(board->Read(ParseComNumber(m_list.GetItemText(row, 0)), now));
    // Only what changed is set and drawn again, so the list does not flicker.
    if (m_list.GetItemText(row, kStatusColumn).Compare(cell.text.c_str()) != 0)
      m_list.SetItemText(row, kStatusColumn, cell.text.c_str());
    const LPARAM look = static_cast<LPARAM>(cell.look);
    if (m_list.GetItemData(row) != look) {
      m_list.SetItemData(row, look);
      m_list.RedrawItems(row, row);
    }
  }
}

void CTest::OnListCustomDraw(NMHDR* hdr, LRESULT* result) {
  NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *result = CDRF_NOTIFYITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT:
      m_rowTextColour = draw->clrText;
      *result = CDRF_NOTIFYSUBITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      // The record is reused from cell to cell: every cell gets its colour anew.
      const StatusLook look = static_cast<StatusLook>(draw->nmcd.lItemlParam);
      draw->clrText = draw->iSubItem == kStatusColumn ? ColourOf(look, m_rowTextColour) : m_rowTextColour;
      break;
    }
    default:
      break;
  }
}

void CTest::OnWindowGone() {
  // The list goes with the page's window; a later window binds its own.
  m_list.Detach();
  if (g_pPortList == &m_list) g_pPortList = nullptr;
  CPropertyPage::OnWindowGone();
}

void CTest::LoadJobTable() {
  PortPresence present = {};
  EnumComPorts(present);
  for (const JobRow& job : ::LoadJobTable(*m_pIni, present)) {
    // The list puts each row in its sorted place.
    const int row = m_list.InsertItem(m_list.GetItemCount(), job.label.c_str());
    if (row >= 0) m_list.SetItemText(row, 1, job.paths.c_str());
  }
}

void CTest::FillTakenPorts(CPortDlg& dlg, bool editing) const {
  const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  const int count = m_list.GetItemCount();
  for (int row = 0; row < count; ++row) {
    const int port = ParseComNumber(m_list.GetItemText(row, 0));
    if (port != 0 && (!editing || row != selected)) dlg.m_TakenPorts.push_back(port);
  }
}

int CTest::SelectedRowOrComplain() const {
  const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (selected < 0) AfxMessageBox(IDS_SELECT_LINE, MB_OK | MB_ICONERROR);
  return selected;
}

void CTest::OnAdd() {
  CPortDlg dlg;
  FillTakenPorts(dlg, false);
  if (dlg.DoModal() != IDOK) return;
  const int row = m_list.InsertItem(m_list.GetItemCount(), dlg.m_strCom);
  if (row >= 0) m_list.SetItemText(row, 1, dlg.m_strPath);
  SetModified(TRUE);
  ShowPortStatus();
}

void CTest::OnEdit() {
  const int selected = SelectedRowOrComplain();
  if (selected < 0) return;
  CPortDlg dlg;
  FillTakenPorts(dlg, true);
  const CString label = m_list.GetItemText(selected, 0);
  const CString paths = m_list.GetItemText(selected, 1);
  dlg.m_strCom = label;
  dlg.m_strPath = paths;
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_strCom.Compare(label) != 0 || dlg.m_strPath.Compare(paths) != 0) SetModified(TRUE);
  // Setting a label does not sort the list again: the row keeps its place.
  m_list.SetItemText(selected, 0, dlg.m_strCom);
  m_list.SetItemText(selected, 1, dlg.m_strPath);
  ShowPortStatus();
}

void CTest::OnDelete() {
  const int selected = SelectedRowOrComplain();
  if (selected < 0) return;
  m_list.DeleteItem(selected);
  SetModified(TRUE);
}

LRESULT CTest::OnContextMenu(WPARAM, LPARAM lParam) {
  const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Over the column headers the window under the point is the header, not the list.
  if (!m_list.GetSafeHwnd() || ::WindowFromPoint(at) != m_list.GetSafeHwnd()) return 0;
  CMenu menu;
  if (!menu.LoadMenu(IDR_CONTEXT_MENU)) return 0;
  CMenuRef popup = menu.GetSubMenu(1);
  if (!popup) return 0;
  if (m_list.GetNextItem(-1, LVNI_SELECTED) < 0) {
    popup.EnableMenuItem(IDC_EDIT, MF_BYCOMMAND | MF_GRAYED);
    popup.EnableMenuItem(IDC_DELETE, MF_BYCOMMAND | MF_GRAYED);
  }
  popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, m_hWnd);
  return 0;
}

void CTest::OnSettingChanged() { SetModified(TRUE); }

void CTest::OnSelchangeEncoding() {
  const int before = m_nEncoding;
  UpdateData(true);
  if (m_nEncoding != before) SetModified(TRUE);
}

LRESULT CTest::OnTimer(WPARAM wParam, LPARAM) {
  if (wParam == kRunStateTimer) {
    const bool scanning = ScanningNow();
    CWnd greyed = GetDlgItem(scanning ? ID_START : ID_STOP);
    CWnd partner = GetDlgItem(scanning ? ID_STOP : ID_START);
    partner.EnableWindow(TRUE);
    // A greyed button would take the keyboard focus with it: the focus goes to its partner.
    if (greyed.GetSafeHwnd() && ::GetFocus() == greyed.GetSafeHwnd())
      SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(partner.GetSafeHwnd()), TRUE);
    greyed.EnableWindow(FALSE);
    ShowPortStatus();
  }
  Default();
  return 0;
}

LRESULT CTest::OnShowWindow(WPARAM wParam, LPARAM) {
  // Shown only once this returns: the column is brought up to date from the message queue.
  if (wParam) PostMessage(kShowStatusNow);
  return Default();
}

LRESULT CTest::OnShowStatusNow(WPARAM, LPARAM) {
  ShowPortStatus();
  return 0;
}

bool CTest::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) { return ToolTipTextFromStrings(hdr, result, 0); }

BOOL CTest::OnApply() {
  UpdateData(true);

  PortPresence present = {};
  EnumComPorts(present);
  ApplyResult serverFile = StoreJobTable(*m_pIni, ReadFullJobRows(m_list), present);
  serverFile.Merge(WriteBalloon(*m_pIni, m_bBalloon != 0));
  g_bBalloon = m_bBalloon;
  NoteSaveFailure(serverFile);
  NoteSaveFailure(WriteWindowsEncoding(CIniFile(m_strSenderIni), m_nEncoding != 0));

  // The restarted workers take the job table and the balloon option now in force.
  if (ScanningNow()) GetParent().SendMessage(WM_COMMAND, MAKEWPARAM(ID_RESTART, 0), 0);
  ReportSaveFailures(m_hWnd);
  return CPropertyPage::OnApply();
}
