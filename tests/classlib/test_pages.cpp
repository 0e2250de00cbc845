// The test sheet and its two pages: message maps, data exchange, OnInitDialog and OnApply.
#include "test_pages.h"

#include "res/resource.h"
#include "test_resources.h"

namespace classlib_tests {

namespace {

// Lies in the range from WM_APP on, clear of the property sheet's own messages, which start from
// WM_USER.
constexpr UINT kRunScenario = WM_APP + 50;

}  // namespace

// The page keeps a reference to the log, so the log must outlive it. The icon is set here so that
// it is in place before the page is added to a sheet.
CFirstPage::CFirstPage(CallLog& log) : CPropertyPage(IDD_TEST_PAGE_ONE), m_log(log) { SetTabIcon(IDI_SETUP_TAB); }

const MessageMap* CFirstPage::GetMessageMap() const {
  // Built at the first call and shared by all pages of this class. Three controls lead to one
  // handler, so m_nChanges counts their changes together.
  static const MessageMapEntry entries[] = {
      MapControl<IDC_T_CHECK, BN_CLICKED, &CFirstPage::OnSettingChanged>(),
      MapControl<IDC_T_EDIT, EN_CHANGE, &CFirstPage::OnSettingChanged>(),
      MapControl<IDC_T_COMBO, CBN_SELCHANGE, &CFirstPage::OnSettingChanged>(),
      MapCommand<IDC_T_LOCAL, &CFirstPage::OnLocal>(),
      MapCommand<ID_T_PAGE_OWN, &CFirstPage::OnOwn>(),
      MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFF, &CFirstPage::OnToolTipText>(),
      MapNotifyRange<TTN_NEEDTEXTW, 0, 0xFFFF, &CFirstPage::OnToolTipText>(),
  };
  // The qualified call gets the base class's table; unqualified it would be virtual and come back
  // into this function.
  static const MessageMap map(CPropertyPage::GetMessageMap(), entries);
  return &map;
}

// One list serves both directions: save false writes the members into the controls, save true
// reads them back. The radio group is named by its first button, and m_nRadio counts from there.
void CFirstPage::DoDataExchange(bool save) {
  DDX_Check(save, IDC_T_CHECK, m_bCheck);
  DDX_Text(save, IDC_T_EDIT, m_strText);
  DDX_CBIndex(save, IDC_T_COMBO, m_nChoice);
  DDX_Radio(save, IDC_T_RADIO1, m_nRadio);
}

BOOL CFirstPage::OnInitDialog() {
  m_bControlsExistedAtInit = GetDlgItem(IDC_T_COMBO).m_hWnd != nullptr;
  SendDlgItemMessage(IDC_T_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Windows"));
  SendDlgItemMessage(IDC_T_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("DOS"));
  CPropertyPage::OnInitDialog();
  // The edit field stands for a control that tells the page of its mouse itself.
  ToolTipTools tools;
  tools.relayedByOwner = GetDlgItem(IDC_T_EDIT).m_hWnd;
  EnableToolTips(true, tools);
  m_log.push_back("first:init");
  return TRUE;
}

BOOL CFirstPage::OnSetActive() {
  m_log.push_back("first:active");
  return CPropertyPage::OnSetActive();
}

BOOL CFirstPage::OnApply() {
  // Reads the controls first, so the members hold the new values even when the page then refuses.
  UpdateData(true);
  m_log.push_back("first:apply");
  return m_bRefuseApply ? FALSE : CPropertyPage::OnApply();
}

void CFirstPage::OnReset() { m_log.push_back("first:reset"); }

// Reached from the user's changes. SetModified marks the page at its sheet, which enables Apply.
void CFirstPage::OnSettingChanged() {
  ++m_nChanges;
  SetModified(TRUE);
}

void CFirstPage::OnLocal() { m_log.push_back("first:local"); }

void CFirstPage::OnOwn() { m_log.push_back("first:own"); }

// Both the ANSI and the wide request end here; the header passed on carries the code that tells
// them apart.
bool CFirstPage::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) { return ToolTipTextFromStrings(hdr, result, 0); }

CSecondPage::CSecondPage(CallLog& log) : CPropertyPage(IDD_TEST_PAGE_TWO), m_log(log) { SetTabIcon(IDI_LOG_TAB); }

const MessageMap* CSecondPage::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapNotify<IDC_T_LIST, LVN_ITEMCHANGED, &CSecondPage::OnItemChanged>(),
      MapControl<IDC_T_TEXT2, EN_CHANGE, &CSecondPage::OnTextChanged>(),
  };
  static const MessageMap map(CPropertyPage::GetMessageMap(), entries);
  return &map;
}

void CSecondPage::DoDataExchange(bool save) {
  // Ties m_list to the list view's window; until this has run, m_list has no window to work on.
  DDX_Control(save, IDC_T_LIST, m_list);
  DDX_Text(save, IDC_T_TEXT2, m_strText);
}

BOOL CSecondPage::OnInitDialog() {
  // First here, unlike in CFirstPage: the base call runs the data exchange that binds m_list, and
  // the columns below need it.
  CPropertyPage::OnInitDialog();
  m_list.InsertColumn(0, "COM", LVCFMT_RIGHT, 60);
  m_list.InsertColumn(1, "Path(s)", LVCFMT_LEFT, 300);
  m_log.push_back("second:init");
  return TRUE;
}

BOOL CSecondPage::OnSetActive() {
  m_log.push_back("second:active");
  return CPropertyPage::OnSetActive();
}

BOOL CSecondPage::OnApply() {
  m_log.push_back("second:apply");
  return CPropertyPage::OnApply();
}

void CSecondPage::OnItemChanged(NMHDR* hdr, LRESULT*) {
  const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
  // Only the step from unselected to selected is logged. Losing the selection or a change of focus
  // alone sends the same notification and is passed over.
  if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
    m_log.push_back("second:selected " + std::to_string(change->iItem));
}

void CSecondPage::OnTextChanged() {
  m_log.push_back("second:text changed");
  SetModified(TRUE);
}

CTestSheet::CTestSheet(CallLog& log, std::function<void(CTestSheet&)> scenario)
    : CPropertySheet("Class library test sheet"), m_log(log), m_scenario(std::move(scenario)) {}

const MessageMap* CTestSheet::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapMessage<kRunScenario, &CTestSheet::OnRunScenario>(),
      MapCommand<ID_T_TO_SHEET, &CTestSheet::OnToSheet>(),
      MapCommandRange<ID_T_SHEET_RANGE_LO, ID_T_SHEET_RANGE_HI, &CTestSheet::OnRange>(),
      MapCommand<ID_T_PAGE_OWN, &CTestSheet::OnToSheet>(),
      MapCommand<IDCANCEL, &CTestSheet::OnCancelOwn>(),
      MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFF, &CTestSheet::OnToolTipText>(),
      MapNotifyRange<TTN_NEEDTEXTW, 0, 0xFFFF, &CTestSheet::OnToolTipText>(),
  };
  static const MessageMap map(CPropertySheet::GetMessageMap(), entries);
  return &map;
}

BOOL CTestSheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  m_bStartPageAtInit = GetPage(GetActiveIndex())->m_hWnd != nullptr;
  // Like the program's main window: show the second page once so that both pages exist.
  SetActivePage(1);
  SetActivePage(0);
  m_bBothPagesAtInit = GetPage(0)->m_hWnd && GetPage(1)->m_hWnd;
  // Like the program's main window: the buttons' texts are their control number + 300.
  ToolTipTools tools;
  tools.stringOffset = 300;
  EnableToolTips(true, tools);
  m_log.push_back("sheet:init");
  PostMessage(kRunScenario);
  return result;
}

LRESULT CTestSheet::OnRunScenario(WPARAM, LPARAM) {
  // Runs to its end before the sheet is closed below, so a scenario sees a live sheet unless it
  // ends it itself.
  if (m_scenario) m_scenario(*this);
  // The sheet may have been ended by the scenario; ending again changes nothing that matters.
  if (m_hWnd) EndDialog(IDCANCEL);
  return 0;
}

void CTestSheet::OnToSheet() {
  // The handler gets no arguments, so number and origin come from the message: the low word of
  // wParam is the command, and lParam is zero unless a control sent it. A button's click gives
  // "sheet:command 32790 from a control".
  const MessageContext& msg = GetCurrentMessage();
  m_log.push_back("sheet:command " + std::to_string(LOWORD(msg.wParam)) + (msg.lParam ? " from a control" : ""));
}

void CTestSheet::OnRange(UINT id) { m_log.push_back("sheet:range " + std::to_string(id)); }

void CTestSheet::OnCancelOwn() {
  // Logged on both ways out, so the entries count each arrival of the command whether or not a
  // function is set.
  m_log.push_back("sheet:cancel button");
  // A set function replaces the normal handling completely; without one, Default() lets the Cancel
  // take its usual course.
  if (onCancelButton) onCancelButton();
  else Default();
}

// Passes 300 where the page passes 0, so the sheet's standard buttons get their texts by a
// different number than a page's controls.
bool CTestSheet::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) { return ToolTipTextFromStrings(hdr, result, 300); }

}  // namespace classlib_tests
