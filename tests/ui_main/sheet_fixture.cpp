// The main window under test: stand-in pages, a recording run control, and a quitting helper thread.
#include "sheet_fixture.h"

#include <thread>

#include "classlib/win_app.h"
#include "res/resource.h"
#include "tools/test_kit/wait.h"
#include "window_probe.h"

namespace ui_main_test {

// Runs the main window modally on the test's thread while a helper thread plays the user. The
// pages and the recorder only count or note what the window asks of them. SheetRun joins them to
// the sheet; its Run starts the helper, enters DoModal and joins the helper before it returns, so
// the results can then be read without further waiting.
CStandInPage::CStandInPage(UINT templateId, UINT iconId) : CPropertyPage(templateId) { SetTabIcon(iconId); }

BOOL CStandInPage::OnApply() {
  ++applies;
  return TRUE;
}

void CStandInPage::OnReset() { ++resets; }

void CRunRecorder::OnStart() {
  const int page = m_sheet ? m_sheet->GetActiveIndex() : -1;
  const bool shown = m_sheet && IsWindowVisible(m_sheet->GetSafeHwnd());
  Record("start page=" + std::to_string(page) + " shown=" + (shown ? "1" : "0"));
}

void CRunRecorder::Record(const std::string& call) {
  // The window's thread may add a call while the helper reads the list through Calls, so both take
  // the lock.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back(call);
}

std::vector<std::string> CRunRecorder::Calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

BOOL CTestSheet::OnInitDialog() {
  // The base class goes first: the helper waits for the flag below, and setting it earlier would
  // let a script see a half-built window.
  const BOOL result = CHighColorPropertySheet::OnInitDialog();
  initialised = true;
  return result;
}

SheetRun::SheetRun(std::vector<std::string> arguments)
    : setup(IDD_SETUP, IDI_SETUP_TAB), log(IDD_LOG, IDI_LOG_TAB), sheet(run) {
  AfxInitRichEdit();
  run.Watch(&sheet);
  sheet.SetArguments(std::move(arguments));
  sheet.AddPage(&setup);
  sheet.AddPage(&log);
}

INT_PTR SheetRun::Run(const std::function<void(HWND)>& script) {
  // A flag left true by an earlier run would let the helper start too soon.
  sheet.initialised = false;
  std::thread helper([this, &script] {
    HWND main = WaitForWindow(FindMainSheet, 15000, "the main window");
    if (!main || !WaitUntil("the main window's initialisation", [this] { return sheet.initialised.load(); })) return;
    // Answered once the modal loop runs.
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 15000, &answer))
      testing_support::ReportTimeout("the main window's message loop to answer", 15000);
    script(main);
    // Whatever the script left: quit as a user does, answering every question Yes.
    const DWORD start = GetTickCount();
    // Exit is posted once and not again until its question has been answered, so questions cannot
    // pile up. After a Yes the flag is cleared, and a window that is still there is asked again.
    bool asked = false;
    while (IsWindow(main) && GetTickCount() - start < 30000) {
      if (HWND box = FindTitleBox()) {
        PostMessageA(box, WM_COMMAND, IDYES, 0);
        asked = false;
      } else if (!asked && !ShownMenu()) {
        PostMessageA(main, WM_COMMAND, IDCANCEL, 0);
        asked = true;
      }
      Sleep(50);
    }
    if (IsWindow(main)) {
      testing_support::ReportTimeout("the main window to close after Exit and Yes", 30000);
      PostMessageA(main, WM_CLOSE, 0, 0);
    }
  });
  const INT_PTR result = sheet.DoModal();
  helper.join();
  return result;
}

std::string AnswerBox(int button, DWORD timeoutMs) {
  HWND box = WaitForWindow(FindTitleBox, timeoutMs, "a message box captioned with the title");
  if (!box) return "";
  const std::string text = BoxText(box);
  PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
  WaitUntil("the answered box to close", [box] { return !IsWindow(box); }, timeoutMs);
  return text;
}

bool SendCommand(HWND sheet, UINT id, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(sheet, WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

}  // namespace ui_main_test
