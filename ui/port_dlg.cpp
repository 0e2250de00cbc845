// CPortDlg: the offered ports, the folder buttons and the check on OK.
#include "ui/port_dlg.h"

#include <algorithm>

#include "classlib/message_box.h"
#include "res/resource.h"
#include "settings/com_ports.h"
#include "ui/folder_browser.h"
#include "ui/ui_globals.h"
#include "ui/watched_folders.h"

CPortDlg::CPortDlg(CWnd* parent) : CDialog(IDD_PORT, parent), m_pfnEnumComPorts(&EnumComPorts) {}

CPortDlg::~CPortDlg() = default;

const MessageMap* CPortDlg::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapCommand<IDC_BROWSE_FOLDER, &CPortDlg::OnBrowseFolder>(),
      MapCommand<IDC_ADD_FOLDER, &CPortDlg::OnAddFolder>(),
  };
  static const MessageMap map(CDialog::GetMessageMap(), entries);
  return &map;
}

void CPortDlg::DoDataExchange(bool save) {
  DDX_Control(save, IDC_COM_COMBO, m_comboCom);
  DDX_Text(save, IDC_PATH, m_strPath);
}

bool CPortDlg::IsTaken(int port) const {
  return std::find(m_TakenPorts.begin(), m_TakenPorts.end(), port) != m_TakenPorts.end();
}

void CPortDlg::CloseAsCancelled() {
  // As the close box would: the dialog ends with IDCANCEL once its message loop runs.
  PostMessage(WM_CLOSE);
}

BOOL CPortDlg::OnInitDialog() {
  // A control bound by an earlier run of this object belongs to a window that is gone.
  m_comboCom.Detach();
  CDialog::OnInitDialog();
  // Longer texts would lose their tail when the job table is read back.
  GetDlgItem(IDC_PATH).SendMessage(EM_LIMITTEXT, kMaxPathsLength);

  PortPresence present = {};
  if (m_pfnEnumComPorts(present.data(), kPortTableSize) == 0) {
    AfxMessageBox(IDS_NO_COM_PORTS, MB_OK | MB_ICONERROR);
    CloseAsCancelled();
  }
  for (int port = 0; port < kPortTableSize; ++port)
    if (present[static_cast<size_t>(port)] && !IsTaken(port)) m_comboCom.AddString(PortLabel(port).c_str());
  if (m_comboCom.GetCount() <= 0) {
    AfxMessageBox(IDS_NO_FREE_PORTS, MB_OK | MB_ICONERROR);
    CloseAsCancelled();
  }
  const int own = m_comboCom.FindStringExact(-1, m_strCom);
  m_comboCom.SetCurSel(own == CB_ERR ? 0 : own);
  return TRUE;
}

bool CPortDlg::ChooseFolder(CString& folder) {
  // Owned by this dialog, so that nothing underneath can be pressed while it is open, and opened
  // where the field's first path is.
  const std::string start = FirstExistingFolder(GetDlgItem(IDC_PATH).GetWindowText());
  CFolderBrowser browser(start.c_str(), 0, this);
  CString title;
  title.LoadString(IDS_SELECT_FOLDER);
  browser.SetTitle(title);
  if (RunFolderBrowser(browser) != IDOK) return false;
  folder = browser.GetSelectedPath();
  return true;
}

INT_PTR CPortDlg::RunFolderBrowser(CFolderBrowser& browser) { return browser.DoModal(); }

bool CPortDlg::KeepMissingFolders() {
  CString intro, keep;
  intro.LoadString(IDS_FOLDERS_MISSING);
  keep.LoadString(IDS_KEEP_FOLDERS);
  for (const std::string& folder : MissingFolders(m_strPath)) {
    // A share may be down right now: the user may keep it.
    const CString question = intro + "\r\n\r\n" + folder.c_str() + "\r\n\r\n" + keep;
    if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) return false;
  }
  return true;
}

void CPortDlg::OnBrowseFolder() {
  CString folder;
  if (!ChooseFolder(folder)) return;
  UpdateData(true);
  m_strPath = folder;
  UpdateData(false);
}

void CPortDlg::OnAddFolder() {
  CString folder;
  if (!ChooseFolder(folder)) return;
  // Text typed into the field stays.
  UpdateData(true);
  const size_t separator = m_strPath.IsEmpty() ? 0 : 1;
  if (static_cast<size_t>(m_strPath.GetLength()) + separator + static_cast<size_t>(folder.GetLength()) > kMaxPathsLength) {
    AfxMessageBox(IDS_PATHS_TOO_LONG, MB_OK | MB_ICONERROR);
    return;
  }
  if (separator) m_strPath += ";";
  m_strPath += folder;
  UpdateData(false);
}

void CPortDlg::OnOK() {
  UpdateData(true);
  m_comboCom.GetWindowText(m_strCom);
  if (m_strPath.IsEmpty()) {
    AfxMessageBox(IDS_ENTER_PATH, MB_OK | MB_ICONERROR);
    // WM_NEXTDLGCTL moves the focus the dialog way: the default button follows.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_PATH).GetSafeHwnd()), TRUE);
    return;
  }
  if (!KeepMissingFolders()) {
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_PATH).GetSafeHwnd()), TRUE);
    return;
  }
  EndDialog(IDOK);
}
