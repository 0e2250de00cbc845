// Helpers of the page tests: a sheet that records what reaches it, message boxes answered from a
// helper thread, settings files beside a stand-in executable, and menus opened by the pages.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "classlib/classlib.h"
#include "engine/port_status.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "support/test_support.h"
#include "support/window_actor.h"
#include "support/window_text.h"
#include "ui/run_commands.h"

namespace pages_tests {

// The application's title (string 107): the caption of every message box.
std::string AppTitle();

// A sheet around the pages under test, like the main window: every command 32768 to 61439 that
// reaches it is recorded (and handed to onCommand). The scenario runs inside the modal loop once
// both pages exist; the sheet then ends as cancelled.
class CPagesSheet : public CPropertySheet {
 public:
  static constexpr const char* kCaption = "Pages test sheet";

  explicit CPagesSheet(std::function<void(CPagesSheet&)> scenario);
  const MessageMap* GetMessageMap() const override;

  // Presses Apply as the user does.
  void PressApply();
  bool ApplyEnabled() const;

  std::vector<UINT> m_commands;
  std::function<void(UINT)> onCommand;

 protected:
  BOOL OnInitDialog() override;

 private:
  LRESULT OnRunScenario(WPARAM, LPARAM);
  void OnAnyCommand(UINT id);

  std::function<void(CPagesSheet&)> m_scenario;
};

// Run control as the pages ask it, in g_pRunCommands while it lives: the running state and the
// status board (on the test's clock) are the test's to set; its commands do nothing (the pages'
// commands reach the sheet, which records them).
class RunStateDouble : public IRunCommands {
 public:
  RunStateDouble();
  ~RunStateDouble() override;
  RunStateDouble(const RunStateDouble&) = delete;
  RunStateDouble& operator=(const RunStateDouble&) = delete;

  void OnStart() override {}
  void OnStop() override {}
  void OnRestart() override {}
  void EndScanning() override {}
  bool IsScanning() const override { return scanning; }
  int ScanningPorts() const override { return scanning ? 1 : 0; }
  const CPortStatusBoard* StatusBoard() const override { return &board; }

  bool scanning = false;
  SYSTEMTIME now = {2026, 12, 3, 16, 14, 5, 0, 0};  // the board's clock: Wednesday 2026-12-16 14:05
  CPortStatusBoard board{[this] { return now; }};
};

// Runs the pages in a CPagesSheet with the scenario; false when the sheet could not be made or
// had to be closed by the watchdog.
bool RunSheet(std::initializer_list<CPropertyPage*> pages, const std::function<void(CPagesSheet&)>& scenario);

// While it lives, a helper thread answers every message box captioned with the application's
// title (OK, or the default button) and keeps its text.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<std::string> Texts() const;
  // The icon each box showed: MB_ICONERROR, MB_ICONWARNING, ... (0 when none could be told).
  std::vector<UINT> Icons() const;

 private:
  void Run();

  mutable std::mutex m_lock;
  std::vector<std::string> m_texts;
  std::vector<UINT> m_icons;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

using testing_support::WaitForWindow;
using testing_support::WindowActor;
using testing_support::WindowText;
// The texts of a combo box's entries, and of the selected one ("" when none).
std::vector<std::string> ComboItems(HWND combo);
std::string ComboSelection(HWND combo);

// Dispatches this thread's messages for about ms milliseconds, or until done() holds.
void Pump(DWORD ms, const std::function<bool()>& done = nullptr, const char* file = __builtin_FILE(),
          int line = __builtin_LINE());

// What a click on a dialog's button sends: the button's own BN_CLICKED to the dialog.
void Click(const CWnd& dialog, int id);
// What a user's typing does to an edit control: the text replaced through the control itself,
// so that its change notification goes to the dialog.
void TypeText(const CWnd& dialog, int id, const char* text);

// Settings files in a temp folder, named as they are beside an executable "server.exe" there:
// server.ini for the server and vintrawin.ini for the sender.
struct SettingsFiles {
  SettingsFiles();

  testing_support::TempDir dir;
  std::string serverPath;
  std::string senderPath;
  CIniFile ini;

  std::string ServerText() const { return testing_support::ReadTextFile(serverPath); }
  std::string SenderText() const { return testing_support::ReadTextFile(senderPath); }
  // A value as it stands in the file now, read past any cache the system keeps.
  std::string ServerValue(const char* section, const char* key) const;
  std::string SenderValue(const char* section, const char* key) const;
};

// The ports present in the test prefix, ascending.
std::vector<int> PresentPorts();

// A popup menu that a page opens: the states of its items when it opened, then the item chosen
// by pressing Down downPresses times and Enter, or Esc when downPresses is negative. The page
// must be wrapped in MenuProbe so that the menu's owner messages reach the probe. The chosen
// command is posted to the page: pump messages before looking at its effect.
struct MenuRecord {
  int opened = 0;
  std::vector<std::pair<UINT, UINT>> items;  // command and MF_GRAYED/MF_DISABLED state
  UINT StateOf(UINT command) const;
};

template <class Page>
class MenuProbe : public Page {
 public:
  template <class... Args>
  explicit MenuProbe(Args... args) : Page(args...) {}

  const MessageMap* GetMessageMap() const override {
    static const MessageMapEntry entries[] = {
        MapMessage<WM_INITMENUPOPUP, &MenuProbe::OnInitMenuPopup>(),
        MapMessage<WM_ENTERIDLE, &MenuProbe::OnEnterIdle>(),
    };
    static const MessageMap map(Page::GetMessageMap(), entries);
    return &map;
  }

  MenuRecord m_menu;
  int m_downPresses = -1;

 private:
  LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM) {
    HMENU menu = reinterpret_cast<HMENU>(wParam);
    ++m_menu.opened;
    m_menu.items.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      const UINT id = GetMenuItemID(menu, i);
      if (id != 0) m_menu.items.emplace_back(id, GetMenuState(menu, i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
    }
    m_pressed = false;
    return 0;
  }

  LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam) {
    if (wParam != MSGF_MENU || m_pressed) return 0;
    m_pressed = true;
    HWND menuWindow = reinterpret_cast<HWND>(lParam);
    auto press = [menuWindow](WPARAM key) {
      PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
      PostMessageA(menuWindow, WM_KEYUP, key, 0);
    };
    if (m_downPresses < 0) {
      press(VK_ESCAPE);
    } else {
      for (int i = 0; i < m_downPresses; ++i) press(VK_DOWN);
      press(VK_RETURN);
    }
    return 0;
  }

  bool m_pressed = false;
};

// Asks a page for its context menu at the centre of one of its controls, as a right click there does.
void RightClickOn(const CWnd& page, int controlId);
// The text a page's tooltip shows for one of its controls ("" when it shows none).
std::string ToolTipTextFor(CWnd& page, int controlId);

}  // namespace pages_tests
