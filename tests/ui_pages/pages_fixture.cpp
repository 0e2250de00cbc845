// Helpers of the page tests: the recording sheet, message boxes, modal dialogs, settings files.
#include "pages_fixture.h"

#include <commctrl.h>

#include "res/resource.h"
#include "settings/com_ports.h"
#include "tools/test_kit/wait.h"
#include "ui/ui_globals.h"

namespace pages_tests {

namespace {

// A message number from the range Windows leaves to applications, used by the sheet to start its
// scenario.
constexpr UINT kRunScenario = WM_APP + 70;

// The icon of a message box: the loaded system icon that its icon control shows.
UINT BoxIcon(HWND box) {
  // LoadIcon without a module returns shared handles, so the same system icon has the same handle
  // each time and can be compared directly. A box without an icon, or with one not in the table,
  // gives 0.
  HICON shown = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child && !shown; child = GetWindow(child, GW_HWNDNEXT)) {
    char kind[16] = {};
    GetClassNameA(child, kind, sizeof(kind));
    if (lstrcmpiA(kind, "Static") == 0 && (GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
  }
  struct Known {
    LPCSTR id;
    UINT icon;
  } known[] = {{IDI_HAND, MB_ICONERROR}, {IDI_EXCLAMATION, MB_ICONWARNING}, {IDI_ASTERISK, MB_ICONINFORMATION},
               {IDI_QUESTION, MB_ICONQUESTION}};
  for (const Known& k : known)
    if (shown && shown == LoadIconA(nullptr, k.id)) return k.icon;
  return 0;
}

}  // namespace

std::string AppTitle() {
  CString title;
  title.LoadString(IDS_APP_TITLE);
  return title.Str();
}

CPagesSheet::CPagesSheet(std::function<void(CPagesSheet&)> scenario)
    : CPropertySheet(kCaption), m_scenario(std::move(scenario)) {}

// The map is built once and shared by all sheets. It is chained to the base class's map, so
// messages not listed here are still handled there.
const MessageMap* CPagesSheet::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapMessage<kRunScenario, &CPagesSheet::OnRunScenario>(),
      MapCommandRange<0x8000, 0xEFFF, &CPagesSheet::OnAnyCommand>(),
  };
  static const MessageMap map(CPropertySheet::GetMessageMap(), entries);
  return &map;
}

BOOL CPagesSheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  // As the main window does: every page is made before anything runs.
  for (int page = GetPageCount() - 1; page >= 0; --page) SetActivePage(page);
  // The message is posted, not sent, so the scenario starts only after initialisation has
  // returned. The loop above runs from the last page down, so with three pages the order is 2, 1,
  // 0 and the first page is left active.
  PostMessage(kRunScenario);
  return result;
}

LRESULT CPagesSheet::OnRunScenario(WPARAM, LPARAM) {
  if (m_scenario) m_scenario(*this);
  // The scenario may have closed the sheet itself, so the window is checked before it is ended.
  if (m_hWnd) EndDialog(IDCANCEL);
  return 0;
}

// The command is recorded before the callback runs, so a callback that looks at the list finds its
// own command there.
void CPagesSheet::OnAnyCommand(UINT id) {
  m_commands.push_back(id);
  if (onCommand) onCommand(id);
}

void CPagesSheet::PressApply() { Click(*this, ID_APPLY_NOW); }

bool CPagesSheet::ApplyEnabled() const { return GetDlgItem(ID_APPLY_NOW).IsWindowEnabled() != FALSE; }

RunStateDouble::RunStateDouble() { g_pRunCommands = this; }

RunStateDouble::~RunStateDouble() {
  // The pointer is cleared only while it still names this double, so one registered later stays in
  // force.
  if (g_pRunCommands == this) g_pRunCommands = nullptr;
}

bool RunSheet(std::initializer_list<CPropertyPage*> pages, const std::function<void(CPagesSheet&)>& scenario) {
  CPagesSheet sheet(scenario);
  for (CPropertyPage* page : pages) sheet.AddPage(page);
  // A scenario that leaves a modal window open must not hang the run.
  INT_PTR result = -1;
  bool fired = false;
  {
    // The watchdog covers just the modal run, and whether it fired is read before it goes out of
    // scope. A run it had to break off counts as failed, even if the sheet returned normally.
    testing_support::Watchdog watchdog(CPagesSheet::kCaption, 60000);
    result = sheet.DoModal();
    fired = watchdog.Fired();
  }
  return result != -1 && !fired;
}

MessageBoxRecorder::MessageBoxRecorder() : m_thread([this] { Run(); }) {}

MessageBoxRecorder::~MessageBoxRecorder() {
  // The flag must be set before the join, or the thread would never leave its loop. If a box is
  // just being answered, the join waits for that to end.
  m_stop = true;
  m_thread.join();
}

std::vector<std::string> MessageBoxRecorder::Texts() const {
  // The recorder's thread may be adding an entry, so a copy is made under the lock.
  std::lock_guard<std::mutex> hold(m_lock);
  return m_texts;
}

std::vector<UINT> MessageBoxRecorder::Icons() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_icons;
}

void MessageBoxRecorder::Run() {
  const std::string title = AppTitle();
  while (!m_stop) {
    // A box is recognised by the application's title. The zero wait makes this a single look, and
    // the short sleep below keeps the loop from using a whole processor.
    HWND box = WaitForWindow(title, 0);
    if (!box) {
      Sleep(10);
      continue;
    }
    const std::string text = testing_support::MessageBoxText(box);
    {
      // The entry is made before the button is pressed. Code that goes on once its box has closed
      // therefore finds it recorded.
      std::lock_guard<std::mutex> hold(m_lock);
      m_texts.push_back(text);
      m_icons.push_back(BoxIcon(box));
    }
    // The default button: OK in an OK box.
    const LRESULT def = SendMessageA(box, DM_GETDEFID, 0, 0);
    // The high word says whether there is a default button and the low word holds its identifier.
    // Without one, OK is pressed.
    const WPARAM button = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    PostMessageA(box, WM_COMMAND, button, 0);
    // Without this wait the next turn of the loop could find the same box still open and record it
    // twice.
    testing_support::WaitUntil("the answered message box to close", [box] { return !IsWindow(box); }, 5000, 10);
  }
}

std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so an item must fit in 63 characters and the terminator.
    char text[64] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

std::string ComboSelection(HWND combo) {
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return std::string();
  char text[64] = {};
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
  return text;
}

void Pump(DWORD ms, const std::function<bool()>& done, const char* file, int line) {
  testing_support::PumpUntil(std::string(), done, ms, file, line);
}

void Click(const CWnd& dialog, int id) {
  // Only the notification is sent. The control itself is not pressed, so a check box keeps its
  // state.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id).m_hWnd));
}

void TypeText(const CWnd& dialog, int id, const char* text) {
  const CWnd edit = dialog.GetDlgItem(id);
  // Selecting everything first makes the new text replace the old, and an empty text clears the
  // field. Replacing the selection notifies the dialog of the change as typing does.
  edit.SendMessage(EM_SETSEL, 0, -1);
  edit.SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

SettingsFiles::SettingsFiles()
    : serverPath(IniPathForExecutable((dir / "server.exe").c_str())),
      senderPath(SenderIniPathForExecutable((dir / "server.exe").c_str())),
      ini(serverPath.c_str()) {}

namespace {

// The value of key in section of an INI text, "" when it is not there; names without case.
std::string ValueInText(const std::string& text, const char* section, const char* key) {
  bool inSection = false;
  size_t start = 0;
  while (start < text.size()) {
    // The last line may lack a line end. Then end is the text's size, and start moves past it,
    // which ends the loop.
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // For "[log]" the bracket is found at 4, so 3 characters from position 1 give "log". Without
      // a closing bracket the rest of the line is taken.
      inSection = lstrcmpiA(line.substr(1, line.find(']') - 1).c_str(), section) == 0;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    std::string name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The first match is returned, so a repeated key further down is not seen. "use = 1" gives the
    // name "use" and the value "1", while spaces after the value are kept.
    if (lstrcmpiA(name.c_str(), key) != 0) continue;
    std::string value = line.substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
  }
  return std::string();
}

}  // namespace

std::string SettingsFiles::ServerValue(const char* section, const char* key) const {
  return ValueInText(ServerText(), section, key);
}

std::string SettingsFiles::SenderValue(const char* section, const char* key) const {
  return ValueInText(SenderText(), section, key);
}

std::vector<int> PresentPorts() {
  unsigned char present[256] = {};
  EnumComPorts(present, 256);
  std::vector<int> ports;
  // The array is indexed by port number, so entry 0 is skipped and the ports come out in ascending
  // order.
  for (int port = 1; port < 256; ++port)
    if (present[port]) ports.push_back(port);
  return ports;
}

UINT MenuRecord::StateOf(UINT command) const {
  for (const auto& item : items)
    if (item.first == command) return item.second;
  // A command that is not in the menu must differ from one that is enabled, whose state is 0.
  return 0xFFFFFFFF;
}

void RightClickOn(const CWnd& page, int controlId) {
  RECT rect = {};
  HWND control = page.GetDlgItem(controlId);
  GetWindowRect(control, &rect);
  const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // The control passes the request on to its dialog with the screen point.
  page.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(centre.x, centre.y));
}

// Asks the page for its tip as the tooltip window would, naming the control by its window handle.
// Only text written into the structure's own buffer is returned. A page that supplies nothing
// leaves the pointer null, which gives an empty string.
std::string ToolTipTextFor(CWnd& page, int controlId) {
  NMTTDISPINFOA info = {};
  info.hdr.hwndFrom = page.GetToolTipWindow();
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(page.GetDlgItem(controlId).m_hWnd);
  info.hdr.code = TTN_NEEDTEXTA;
  info.uFlags = TTF_IDISHWND;
  page.SendMessage(WM_NOTIFY, static_cast<WPARAM>(controlId), reinterpret_cast<LPARAM>(&info));
  return info.lpszText == info.szText ? std::string(info.szText) : std::string();
}

}  // namespace pages_tests
