// Modal dialogs from a template, and message boxes captioned with the application's title.
#include <gtest/gtest.h>

#include "classlib/classlib.h"
#include "res/resource.h"
#include "support/window_actor.h"
#include "support/window_text.h"
#include "test_app.h"
#include "test_resources.h"

using namespace testing_support;

namespace {

// A modal dialog with one text exchanged with its edit; the scenario runs inside its loop.
class CTextDialog : public CDialog {
 public:
  // The scenario is kept for later and runs once DoModal has created the window.
  explicit CTextDialog(std::function<void(CTextDialog&)> scenario)
      : CDialog(IDD_TEST_DIALOG), m_scenario(std::move(scenario)) {}
  const MessageMap* GetMessageMap() const override;

  CString m_strText;
  // Makes OnOK read the edit and refuse while it is empty.
  bool m_bRefuseEmpty = false;
  int m_nOkCalls = 0;
  bool m_bEnded = false;  // EndDialog has been called: the scenario's wrapper leaves it be

 protected:
  // One function serves both directions: true moves the edit's text into m_strText, false shows
  // m_strText in the edit.
  void DoDataExchange(bool save) override { DDX_Text(save, IDC_T_EDIT, m_strText); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Posted, not sent, so the scenario starts from the modal loop after initialisation has
    // finished.
    PostMessage(WM_APP + 7);
    return TRUE;
  }
  void OnOK() override {
    ++m_nOkCalls;
    if (m_bRefuseEmpty) {
      // The member still holds the old text at this point, so the edit must be read before the
      // check. Returning without the base call keeps the dialog open and leaves m_bEnded false.
      UpdateData(true);
      if (m_strText.IsEmpty()) return;  // stays open
    }
    CDialog::OnOK();
    m_bEnded = true;
  }
  void OnCancel() override {
    CDialog::OnCancel();
    m_bEnded = true;
  }

 private:
  // Runs the scenario, then makes sure that DoModal returns. A scenario that leaves the dialog
  // open gives 99, a result no case expects, so the test fails instead of waiting. The flag
  // prevents a second EndDialog after OK or Cancel.
  LRESULT OnRunScenario(WPARAM, LPARAM) {
    if (m_scenario) m_scenario(*this);
    if (!m_bEnded) CDialog::EndDialog(99);  // the scenario did not end it
    return 0;
  }
  std::function<void(CTextDialog&)> m_scenario;
};

const MessageMap* CTextDialog::GetMessageMap() const {
  // Both tables are static because the caller receives a pointer to the map. The link to CDialog's
  // map lets messages without an entry here reach the base.
  static const MessageMapEntry entries[] = {
      MapMessage<WM_APP + 7, &CTextDialog::OnRunScenario>(),
  };
  static const MessageMap map(CDialog::GetMessageMap(), entries);
  return &map;
}

// BM_CLICK is sent, so the dialog's handler has finished when this returns.
void Press(CWnd& dialog, int id) { dialog.GetDlgItem(id).SendMessage(BM_CLICK); }

}  // namespace

// The edit starts as "given" and is changed to "typed" in all cases but the last. Just the two
// ways through OnOK bring "typed" back; Cancel and a direct EndDialog leave the member alone.
TEST(Dialog, OkSavesTheControlsCancelDoesNot) {
  struct Case {
    const char* name;
    std::function<void(CTextDialog&)> act;
    INT_PTR result;
    const char* text;
  } cases[] = {
      {"OK button", [](CTextDialog& d) { d.GetDlgItem(IDC_T_EDIT).SetWindowText("typed"); Press(d, IDOK); }, IDOK, "typed"},
      {"Enter", [](CTextDialog& d) { d.GetDlgItem(IDC_T_EDIT).SetWindowText("typed"); d.SendMessage(WM_COMMAND, IDOK); }, IDOK, "typed"},
      {"Cancel button", [](CTextDialog& d) { d.GetDlgItem(IDC_T_EDIT).SetWindowText("typed"); Press(d, IDCANCEL); }, IDCANCEL, "given"},
      {"close box",  // the dialog manager posts the Cancel command
       [](CTextDialog& d) {
         d.GetDlgItem(IDC_T_EDIT).SetWindowText("typed");
         d.SendMessage(WM_CLOSE);
         // The posted Cancel command is handled while this pumps. Without it OnRunScenario would
         // find m_bEnded false and end the dialog with 99.
         testing_support::PumpUntil(nullptr, 100);
       },
       IDCANCEL, "given"},
      {"EndDialog", [](CTextDialog& d) { d.EndDialog(5); d.m_bEnded = true; }, 5, "given"},
  };
  for (const Case& c : cases) {
    CTextDialog dialog([&](CTextDialog& d) {
      EXPECT_STREQ("given", d.GetDlgItem(IDC_T_EDIT).GetWindowText()) << c.name;  // shown at initialisation
      c.act(d);
    });
    // Set before DoModal, since initialisation copies it into the edit.
    dialog.m_strText = "given";
    Watchdog watchdog("Test dialog");
    EXPECT_EQ(c.result, dialog.DoModal()) << c.name;
    EXPECT_STREQ(c.text, dialog.m_strText) << c.name;
    // The wrapper must have let go of the handle once the window is destroyed.
    EXPECT_EQ(nullptr, dialog.m_hWnd) << c.name;
  }
}

TEST(Dialog, AnOnOkThatRefusesKeepsTheDialogOpen) {
  // The first press finds an empty edit and is refused, so the window must still exist. The second
  // finds a single space, which is not empty, and ends the dialog; that makes two OnOK calls and
  // one result.
  CTextDialog dialog([](CTextDialog& d) {
    d.GetDlgItem(IDC_T_EDIT).SetWindowText("");
    Press(d, IDOK);
    EXPECT_NE(nullptr, d.m_hWnd);
    d.GetDlgItem(IDC_T_EDIT).SetWindowText(" ");
    Press(d, IDOK);
  });
  dialog.m_bRefuseEmpty = true;
  Watchdog watchdog("Test dialog");
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(2, dialog.m_nOkCalls);
  EXPECT_STREQ(" ", dialog.m_strText);
}

TEST(Dialog, AMissingTemplateGivesMinusOne) {
  class CMissing : public CDialog {
   public:
    CMissing() : CDialog(4321) {}
  } missing;
  EXPECT_EQ(-1, missing.DoModal());
}

TEST(AfxMessageBoxTest, CaptionIsTheAppTitleAndTheBoxCanBeAnsweredFromOutside) {
  struct Case {
    const char* name;
    std::function<int()> show;
    const char* text;
    int press;
    HICON icon;  // nullptr: the box shows no icon
  } cases[] = {
      {"text, error icon", [] { return AfxMessageBox("Plain text", MB_OK | MB_ICONERROR); }, "Plain text", IDOK,
       LoadIconA(nullptr, IDI_HAND)},
      {"string number, Yes/No", [] { return AfxMessageBox(IDS_APP_TITLE, MB_YESNO); },
       "Ostrel Fiscal Printer Server v1.1", IDNO, LoadIconA(nullptr, IDI_EXCLAMATION)},
      {"no icon given: the warning icon", [] { return AfxMessageBox("Sure?", MB_YESNO); }, "Sure?", IDYES,
       LoadIconA(nullptr, IDI_EXCLAMATION)},
  };
  // A copy of the name, taken before it is replaced, so that it can be put back for the tests that
  // follow.
  const CString saved = TestApp().m_pszAppName;
  // The caption is the text by which the actor finds the box, so the box is not answered unless it
  // really carries the application's name.
  TestApp().SetAppName("Caption under test");
  for (const Case& c : cases) {
    std::string seenText;
    HICON seenIcon = nullptr;
    WindowActor actor("Caption under test", [&](HWND box) {
      // Walks the box's direct children and looks at the static controls. One that is visible and
      // has an icon gives the icon, and one with text gives the message; buttons are skipped by
      // their class.
      for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof(className));
        if (lstrcmpiA(className, "Static") != 0) continue;
        const HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        if (icon && IsWindowVisible(child)) seenIcon = icon;
        else if (!WindowText(child).empty()) seenText = WindowText(child);
      }
      // Posting the button's id answers the box as a press would, and the id comes back as the
      // result of c.show().
      PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(c.press), 0);
    });
    EXPECT_EQ(c.press, c.show()) << c.name;
    EXPECT_TRUE(actor.Found()) << c.name;
    EXPECT_EQ(c.text, seenText) << c.name;
    // Handles can be compared directly because LoadIcon returns shared system icons.
    EXPECT_EQ(c.icon, seenIcon) << c.name;
  }
  TestApp().SetAppName(saved);
}

TEST(Dialog, DataExchangeReportsAControlThatIsMissingAndMovesTheOthers) {
  class CMissingControl : public CDialog {
   public:
    CMissingControl() : CDialog(IDD_TEST_DIALOG) {}
    CString m_strText = "shown";
    CString m_strNowhere = "nowhere";
    // Both flags start as true, so a false at the end must come from UpdateData.
    bool m_bLoaded = true;
    bool m_bSaved = true;

   protected:
    void DoDataExchange(bool save) override {
      // The missing control comes first on purpose: the exchange must go on to the edit and still
      // report failure.
      DDX_Text(save, 4444, m_strNowhere);
      DDX_Text(save, IDC_T_EDIT, m_strText);
    }
    BOOL OnInitDialog() override {
      m_bLoaded = UpdateData(false);
      // Appending to what the edit holds proves both directions: "shown" must have been loaded for
      // "shown and read" to be saved.
      GetDlgItem(IDC_T_EDIT).SetWindowText(GetDlgItem(IDC_T_EDIT).GetWindowText() + " and read");
      m_bSaved = UpdateData(true);
      // Ending during initialisation lets DoModal return without a scenario or a button press.
      EndDialog(IDOK);
      return TRUE;
    }
  } dialog;
  Watchdog watchdog("Test dialog");
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_FALSE(dialog.m_bLoaded);
  EXPECT_FALSE(dialog.m_bSaved);
  EXPECT_STREQ("shown and read", dialog.m_strText);
  EXPECT_STREQ("nowhere", dialog.m_strNowhere);
}
