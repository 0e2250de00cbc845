// A real property sheet of two pages, driven with messages inside its modal loop.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "support/tooltip_probe.h"
#include "support/window_actor.h"
#include "support/window_text.h"
#include "test_pages.h"
#include "test_resources.h"

using namespace classlib_tests;
using namespace testing_support;

namespace {

// Runs the two-page test sheet modally with the scenario inside its loop; returns DoModal's result.
struct SheetRun {
  // The log comes first because members are built in declaration order and both pages bind a
  // reference to it.
  CallLog log;
  CFirstPage first{log};
  CSecondPage second{log};

  // The sheet is a local while the pages and the log belong to the SheetRun, so a test can still
  // read page members and log entries after the sheet object is gone.
  INT_PTR Run(std::function<void(CTestSheet&)> scenario, std::function<void(CTestSheet&)> prepare = nullptr) {
    // Calling an empty std::function throws, so a run without a scenario is let through here.
    CTestSheet sheet(log, [scenario](CTestSheet& s) {
      if (scenario) scenario(s);
    });
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // Runs after the pages are added and before DoModal, the last chance to set up the sheet ahead
    // of its loop.
    if (prepare) prepare(sheet);
    // This is the title CTestSheet gives its base class, so the two strings have to change
    // together.
    Watchdog watchdog("Class library test sheet");
    const INT_PTR result = sheet.DoModal();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(nullptr, sheet.m_hWnd);
    return result;
  }
};

// A property sheet enables its Apply button while a page is marked changed and disables it once
// none is, so the button's state tells whether the sheet counts as modified.
bool ApplyEnabled(CPropertySheet& sheet) { return sheet.GetDlgItem(ID_APPLY_NOW).IsWindowEnabled() != FALSE; }

// What a user's click on a page's button sends: the button's own WM_COMMAND to the page.
void Click(CWnd& page, int id) {
  // The control's handle in lParam is what sets a click apart from a menu command, and
  // CTestSheet::OnToSheet logs the difference. SendMessage returns after the handlers have run, so
  // the log can be checked at once.
  page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id).m_hWnd));
}

// The entries that end in suffix, in order.
CallLog Only(const CallLog& log, const std::string& suffix) {
  CallLog kept;
  // The size test comes first because the subtraction is unsigned and would wrap for an entry
  // shorter than the suffix. With ":apply" (6 characters), "first:apply" (11) is compared from
  // position 5.
  for (const std::string& e : log)
    if (e.size() >= suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0) kept.push_back(e);
  return kept;
}

size_t CountOf(const CallLog& log, const std::string& entry) {
  size_t n = 0;
  // The comparison yields 0 or 1, so each equal entry adds one.
  for (const std::string& e : log) n += e == entry;
  return n;
}

}  // namespace

TEST(Sheet, InitialisationRunsOnceTheStartPageExistsAndBothPagesCanBeMade) {
  SheetRun run;
  bool sawButtons = false;
  // The start values of -1 cannot pass for a real answer: if the scenario stops early, the checks
  // after the run fail.
  int tabImages = -1;
  int images[2] = {-1, -1};
  const INT_PTR result = run.Run([&](CTestSheet& sheet) {
    EXPECT_EQ(0, sheet.GetActiveIndex());
    EXPECT_EQ(&run.first, sheet.GetActivePage());
    // The standard buttons under their numbers; Help because the application serves ID_HELP.
    sawButtons = sheet.GetDlgItem(IDOK).m_hWnd && sheet.GetDlgItem(IDCANCEL).m_hWnd &&
                 sheet.GetDlgItem(ID_APPLY_NOW).m_hWnd && sheet.GetDlgItem(IDHELP).IsWindowVisible();
    HWND tab = sheet.GetTabControl();
    // A failed ASSERT in a lambda leaves only the lambda. The sheet then still ends by itself and
    // the checks below go on.
    ASSERT_NE(nullptr, tab);
    HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessageA(tab, TCM_GETIMAGELIST, 0, 0));
    tabImages = list ? ImageList_GetImageCount(list) : -1;
    for (int i = 0; i < 2; ++i) {
      TCITEMA item = {};
      item.mask = TCIF_IMAGE;
      SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      images[i] = item.iImage;
    }
  });
  // The scenario ends nothing itself, so this is the IDCANCEL that OnRunScenario passes to
  // EndDialog afterwards.
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_TRUE(run.first.m_bControlsExistedAtInit);
  EXPECT_TRUE(sawButtons);
  EXPECT_EQ(2, tabImages);  // both tab icons, one per page in page order
  EXPECT_EQ(0, images[0]);
  EXPECT_EQ(1, images[1]);
  // Page windows are gone with the sheet; the objects stay.
  EXPECT_EQ(nullptr, run.first.m_hWnd);
  EXPECT_EQ(nullptr, run.second.m_hWnd);
  // Guards the access to log[0] below.
  ASSERT_GE(run.log.size(), 3u);
  EXPECT_EQ("first:init", run.log[0]);
  // The sheet's OnInitDialog goes to the second page and back, and neither switch may initialise
  // anything twice.
  EXPECT_EQ(1u, CountOf(run.log, "sheet:init"));
  EXPECT_EQ(1u, CountOf(run.log, "second:init"));
}

TEST(Sheet, SheetInitialisationSeesTheStartPageAndMakesTheOther) {
  CallLog log;
  CFirstPage first(log);
  CSecondPage second(log);
  // Without a scenario OnRunScenario goes straight to EndDialog, so the log holds only what
  // initialisation and closing produce.
  CTestSheet sheet(log, nullptr);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  Watchdog watchdog("Class library test sheet");
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(sheet.m_bStartPageAtInit);
  EXPECT_TRUE(sheet.m_bBothPagesAtInit);
  // The sheet's OnInitDialog runs after the start page's and makes the second page.
  EXPECT_EQ((CallLog{"first:init", "first:active", "second:init", "second:active", "first:active", "sheet:init",
                     "first:reset"}),
            log);
}

TEST(Sheet, SetCurSelSwitchesPagesAndActiveIndexFollows) {
  SheetRun run;
  run.Run([&](CTestSheet& sheet) {
    // Drops the entries of the initialisation, which already switched pages once.
    run.log.clear();
    // wParam is the page's index from zero; lParam could name a page by handle instead and is left
    // null.
    sheet.SendMessage(PSM_SETCURSEL, 1, 0);
    EXPECT_EQ(1, sheet.GetActiveIndex());
    EXPECT_EQ(&run.second, sheet.GetActivePage());
    EXPECT_TRUE(run.second.IsWindowVisible());
    EXPECT_FALSE(run.first.IsWindowVisible());
    EXPECT_TRUE(sheet.SetActivePage(&run.first));
    EXPECT_EQ(0, sheet.GetActiveIndex());
    // There are only the indexes 0 and 1. The refused call must not activate a page either, which
    // the log check below shows.
    EXPECT_FALSE(sheet.SetActivePage(5));
    EXPECT_EQ((CallLog{"second:active", "first:active"}), run.log);
  });
}

TEST(Sheet, PageCommandsGoToThePageOrOnToTheSheetByNumber) {
  struct Case {
    const char* name;
    int id;
    CallLog expected;
  } cases[] = {
      {"served by the page", IDC_T_LOCAL, {"first:local"}},
      {"left by the page, served by the sheet", ID_T_TO_SHEET, {"sheet:command 32790 from a control"}},
      {"in the passed range, but the page serves it", ID_T_PAGE_OWN, {"first:own"}},
      {"left by the page, a range of the sheet", ID_T_SHEET_RANGE_LO, {"sheet:range 32800"}},
  };
  // ID_T_PAGE_OWN stands in the page's table and in the sheet's. If the sheet were asked first, or
  // as well, a "sheet:command" entry would appear.
  SheetRun run;
  run.Run([&](CTestSheet&) {
    for (const Case& c : cases) {
      run.log.clear();
      Click(run.first, c.id);
      EXPECT_EQ(c.expected, run.log) << c.name;
    }
    // Menu commands (no control) take the same road; numbers outside 32768-61439 stay with the page.
    run.log.clear();
    // The upper end of the range belongs to it, hence the expected 32809. The two numbers after
    // it, 32767 and 61440, lie just below and just above the passed range.
    run.first.SendMessage(WM_COMMAND, MAKEWPARAM(ID_T_SHEET_RANGE_HI, 0), 0);
    run.first.SendMessage(WM_COMMAND, MAKEWPARAM(0x7FFF, 0), 0);
    run.first.SendMessage(WM_COMMAND, MAKEWPARAM(0xF000, 0), 0);
    EXPECT_EQ((CallLog{"sheet:range 32809"}), run.log);
  });
}

TEST(Sheet, ControlNotificationsMarkThePageModifiedButDataExchangeDoesNot) {
  SheetRun run;
  // Set before the run, because the page copies its members into the controls while it
  // initialises. Choice and radio count from zero, so 2 means the third button.
  run.first.m_bCheck = 1;
  run.first.m_strText = "C:\\in";
  run.first.m_nChoice = 1;
  run.first.m_nRadio = 2;
  run.Run([&](CTestSheet& sheet) {
    CFirstPage& page = run.first;
    // Members into the controls at initialisation: shown, and nothing marked.
    EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_T_CHECK));
    EXPECT_STREQ("C:\\in", page.GetDlgItem(IDC_T_EDIT).GetWindowText());
    EXPECT_EQ(1, page.SendDlgItemMessage(IDC_T_COMBO, CB_GETCURSEL));
    EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_T_RADIO3));
    EXPECT_EQ(0, page.m_nChanges);
    EXPECT_FALSE(ApplyEnabled(sheet));

    // A transfer after a code change: still nothing marked, though the edit reports a change.
    page.m_strText = "D:\\out";
    page.m_bCheck = 0;
    page.m_nRadio = 0;
    // Setting an edit's text makes it send EN_CHANGE, which the page maps to OnSettingChanged. The
    // count of 0 below shows that the notification does not reach the handler during a transfer.
    EXPECT_TRUE(page.UpdateData(false));
    EXPECT_STREQ("D:\\out", page.GetDlgItem(IDC_T_EDIT).GetWindowText());
    EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_T_RADIO1));
    EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_T_RADIO3));
    EXPECT_EQ(0, page.m_nChanges);
    EXPECT_FALSE(ApplyEnabled(sheet));

    // The user's changes: the edit's own EN_CHANGE, a click, a choice. Each marks the page.
    page.GetDlgItem(IDC_T_EDIT).SetWindowText("E:\\typed");
    EXPECT_EQ(1, page.m_nChanges);
    EXPECT_TRUE(ApplyEnabled(sheet));
    // The transfer above cleared the box, so this click checks it and m_bCheck reads 1 at the end.
    page.SendDlgItemMessage(IDC_T_CHECK, BM_CLICK);
    EXPECT_EQ(2, page.m_nChanges);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification a user's choice would cause is sent
    // by hand.
    page.SendDlgItemMessage(IDC_T_COMBO, CB_SETCURSEL, 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_T_COMBO, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_T_COMBO).m_hWnd));
    EXPECT_EQ(3, page.m_nChanges);
    // The page maps no radio button, so this click is only there for the transfer back: the second
    // button gives m_nRadio 1.
    page.SendDlgItemMessage(IDC_T_RADIO2, BM_CLICK);

    // Controls into the members.
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_STREQ("E:\\typed", page.m_strText);
    EXPECT_EQ(1, page.m_bCheck);
    EXPECT_EQ(0, page.m_nChoice);
    EXPECT_EQ(1, page.m_nRadio);
  });
}

TEST(Sheet, ApplyRunsOnApplyOfEveryPageInPageOrderChangedOrNot) {
  SheetRun run;
  run.Run([&](CTestSheet& sheet) {
    // Only the second page changes.
    run.second.GetDlgItem(IDC_T_TEXT2).SetWindowText("changed");
    ASSERT_TRUE(ApplyEnabled(sheet));
    run.log.clear();
    sheet.SendMessage(PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    // Only the ":apply" entries are compared, so other calls the press may cause do not matter
    // here.
    EXPECT_EQ((CallLog{"first:apply", "second:apply"}), Only(run.log, ":apply"));
    EXPECT_FALSE(ApplyEnabled(sheet));  // all pages accepted: the sheet is clean again

    // The Apply button clicked like a user does.
    run.first.GetDlgItem(IDC_T_EDIT).SetWindowText("x");
    ASSERT_TRUE(ApplyEnabled(sheet));
    run.log.clear();
    sheet.GetDlgItem(ID_APPLY_NOW).SendMessage(BM_CLICK);
    EXPECT_EQ((CallLog{"first:apply", "second:apply"}), Only(run.log, ":apply"));
    // CFirstPage::OnApply reads the controls into the members, so the typed text has arrived.
    EXPECT_STREQ("x", run.first.m_strText);
  });
}

TEST(Sheet, APageThatRefusesKeepsTheSheetModified) {
  SheetRun run;
  // OnApply logs before it refuses, so the refused call still shows up in the log.
  run.first.m_bRefuseApply = true;
  run.Run([&](CTestSheet& sheet) {
    run.first.GetDlgItem(IDC_T_EDIT).SetWindowText("x");
    run.log.clear();
    sheet.SendMessage(PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    EXPECT_EQ((CallLog{"first:apply"}), Only(run.log, ":apply"));  // the refusal stops the round
    EXPECT_TRUE(ApplyEnabled(sheet));
  });
}

TEST(Sheet, APageNeverShownHasNoWindowAndIsNotApplied) {
  CallLog log;
  CFirstPage first(log);
  CSecondPage second(log);
  // A plain CPropertySheet, since CTestSheet would visit the second page during its initialisation
  // and so create its window.
  CPropertySheet sheet("Plain sheet");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  WindowActor actor("Plain sheet", [&](HWND hwnd) {
    // Marks the first page changed through the sheet's own message, which takes the page's window
    // handle in wParam; the OK press then applies it.
    SendMessageA(hwnd, PSM_CHANGED, reinterpret_cast<WPARAM>(first.m_hWnd), 0);
    SendMessageA(hwnd, PSM_PRESSBUTTON, PSBTN_OK, 0);
  });
  EXPECT_EQ(IDOK, sheet.DoModal());
  EXPECT_TRUE(actor.Found());
  EXPECT_EQ(1u, CountOf(log, "first:apply"));
  EXPECT_EQ(0u, CountOf(log, "second:init"));
  EXPECT_EQ(0u, CountOf(log, "second:apply"));
}

TEST(Sheet, EveryWayOfEndingGivesItsResult) {
  struct Case {
    const char* name;
    std::function<void(CTestSheet&)> end;
    INT_PTR result;
    // How often each page's OnApply has to run: once for either OK, not at all for the ways that
    // cancel. In the last row the one call comes from Apply, and the Cancel after it adds none.
    size_t applies;
  } cases[] = {
      {"OK button", [](CTestSheet& s) { s.GetDlgItem(IDOK).SendMessage(BM_CLICK); }, IDOK, 1},
      {"OK pressed", [](CTestSheet& s) { s.SendMessage(PSM_PRESSBUTTON, PSBTN_OK, 0); }, IDOK, 1},
      {"Cancel pressed", [](CTestSheet& s) { s.SendMessage(PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }, IDCANCEL, 0},
      {"close message", [](CTestSheet& s) { s.SendMessage(WM_CLOSE); }, IDCANCEL, 0},
      {"system close", [](CTestSheet& s) { s.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL, 0},
      {"EndDialog", [](CTestSheet& s) { s.EndDialog(IDCANCEL); }, IDCANCEL, 0},
      {"applied, then cancelled",
       [](CTestSheet& s) {
         s.SendMessage(PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
         s.SendMessage(PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
       },
       IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    // A new run for each case, so that pages, log and sheet carry nothing over from the case
    // before.
    SheetRun run;
    const INT_PTR result = run.Run([&](CTestSheet& sheet) {
      run.log.clear();
      // OnRunScenario may still call EndDialog(IDCANCEL) after this. The IDOK rows hold only as
      // long as that later call leaves the first result alone.
      c.end(sheet);
    });
    EXPECT_EQ(c.result, result) << c.name << ": " << ::testing::PrintToString(run.log);
    EXPECT_EQ(c.applies, CountOf(run.log, "first:apply")) << c.name;
    EXPECT_EQ(c.applies, CountOf(run.log, "second:apply")) << c.name;
  }
}

TEST(Sheet, ASheetThatServesCancelItselfEndsOnceThroughEndDialog) {
  SheetRun run;
  int asked = 0;
  const INT_PTR result = run.Run(
      [&](CTestSheet& sheet) {
        // With this set, OnCancelOwn calls it instead of Default(), so a click on Cancel ends the
        // sheet only if the function does.
        sheet.onCancelButton = [&] {
          ++asked;
          if (asked == 2) sheet.EndDialog(IDCANCEL);  // the first question is answered No
        };
        sheet.GetDlgItem(IDCANCEL).SendMessage(BM_CLICK);
        EXPECT_NE(nullptr, sheet.m_hWnd);  // answered No: still there
        sheet.GetDlgItem(IDCANCEL).SendMessage(BM_CLICK);
        testing_support::PumpUntil(nullptr, 200);  // the posted press of the system's Cancel ends the run
      });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(2, asked);  // the system's Cancel press did not ask again
  // OnCancelOwn logs before it calls the function, so this counts the passes through the table
  // entry itself.
  EXPECT_EQ(2u, CountOf(run.log, "sheet:cancel button"));
}

TEST(Sheet, ListViewBoundAsAControlReportsItsNotifications) {
  SheetRun run;
  run.Run([&](CTestSheet& sheet) {
    sheet.SetActivePage(1);
    CListCtrl& list = run.second.m_list;
    // DDX_Control in the page's DoDataExchange tied m_list to the template's list view.
    ASSERT_EQ(run.second.GetDlgItem(IDC_T_LIST).m_hWnd, list.m_hWnd);
    list.InsertItem(0, "COM2");
    list.InsertItem(0, "COM10");
    // Cleared after the inserts, so only the selection's own notifications are left to compare.
    run.log.clear();
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ((CallLog{"second:selected 1"}), run.log);
  });
}

TEST(Sheet, AToolWhoseMouseThePagePassesOnShowsItsTip) {
  SheetRun run;
  run.Run([&](CTestSheet&) {
    CFirstPage& page = run.first;
    HWND tips = page.GetToolTipWindow();
    HWND edit = page.GetDlgItem(IDC_T_EDIT).m_hWnd;
    ASSERT_NE(nullptr, tips);
    const POINT at = PointerOverCentre(edit);
    RelayToolTipEvent(tips, edit, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(PumpUntil("the edit field's tooltip to show", [tips] { return IsWindowVisible(tips) != FALSE; }, 10000));
    EXPECT_EQ("A tip of exactly eighty characters, which the tooltip cuts to seventy-nine: 012", WindowText(tips));
  });
}

TEST(Sheet, ToolTipTextsComeFromTheStringTableByControlNumber) {
  SheetRun run;
  run.Run([&](CTestSheet& sheet) {
    CFirstPage& page = run.first;
    HWND tips = page.GetToolTipWindow();
    ASSERT_NE(nullptr, tips);
    // A tool for each control that has a text, and none for the others: a tool watches every
    // message its control gets, but for the one the page passes the mouse on from itself.
    int tools = 0;
    for (HWND child = GetWindow(page.m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      const bool hasText = id == IDC_T_CHECK || id == IDC_T_EDIT;
      tools += hasText ? 1 : 0;
      TOOLINFOA tool = {};
      tool.cbSize = TTTOOLINFOA_V1_SIZE;
      tool.hwnd = page.m_hWnd;
      tool.uId = reinterpret_cast<UINT_PTR>(child);
      EXPECT_EQ(hasText, SendMessageA(tips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE) << id;
      EXPECT_EQ(id != IDC_T_CHECK, HasOwnProcedure(child)) << id;
    }
    EXPECT_EQ(tools, SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0));
    // The sheet's tools are its own controls, not its pages.
    HWND sheetTips = sheet.GetToolTipWindow();
    ASSERT_NE(nullptr, sheetTips);
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = sheet.m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(page.m_hWnd);
    EXPECT_FALSE(SendMessageA(sheetTips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)));
    tool.uId = reinterpret_cast<UINT_PTR>(sheet.GetDlgItem(ID_APPLY_NOW).m_hWnd);
    EXPECT_TRUE(SendMessageA(sheetTips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)));

    // The whole road: the tooltip asks the page for the text of a tool and shows what it gets.
    char shown[100] = {};
    TOOLINFOA checkTool = {};
    checkTool.cbSize = TTTOOLINFOA_V1_SIZE;
    checkTool.hwnd = page.m_hWnd;
    checkTool.uId = reinterpret_cast<UINT_PTR>(page.GetDlgItem(IDC_T_CHECK).m_hWnd);
    checkTool.lpszText = shown;
    SendMessageA(tips, TTM_GETTEXTA, sizeof(shown), reinterpret_cast<LPARAM>(&checkTool));
    EXPECT_STREQ("Check tip", shown);

    struct Case {
      CWnd* window;
      int control;
      const char* text;
    } cases[] = {
        {&page, IDC_T_CHECK, "Check tip"},
        {&page, IDC_T_EDIT, "A tip of exactly eighty characters, which the tooltip cuts to seventy-nine: 012"},
        {&page, IDC_T_LOCAL, ""},  // no string: no text
        {&sheet, ID_APPLY_NOW, "Apply changes"},
        {&sheet, IDOK, "Hides the application in the system tray"},
        {&sheet, IDCANCEL, ""},
    };
    for (const Case& c : cases) {
      NMTTDISPINFOA narrow = {};
      narrow.hdr = {tips, reinterpret_cast<UINT_PTR>(c.window->GetDlgItem(c.control).m_hWnd), TTN_NEEDTEXTA};
      narrow.uFlags = TTF_IDISHWND;
      narrow.lpszText = narrow.szText;
      c.window->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&narrow));
      EXPECT_STREQ(c.text, narrow.lpszText) << c.control;

      NMTTDISPINFOW wide = {};
      wide.hdr = {tips, reinterpret_cast<UINT_PTR>(c.window->GetDlgItem(c.control).m_hWnd), TTN_NEEDTEXTW};
      wide.uFlags = TTF_IDISHWND;
      wide.lpszText = wide.szText;
      c.window->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide));
      char back[100] = {};
      WideCharToMultiByte(CP_ACP, 0, wide.lpszText, -1, back, sizeof(back), nullptr, nullptr);
      EXPECT_STREQ(c.text, back) << c.control;
    }
  });
}

// GetGuiResources counts on Windows; Wine answers 0, so there the windows of the thread and the
// tab icons' handles carry the test.
static BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  // The parameter carries the address of the caller's counter.
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

TEST(Sheet, NoWindowOrGdiObjectOutlivesTheSheet) {
  auto objects = [] {
    return std::make_pair(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
                          GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  };
  auto windows = [] {
    int n = 0;
    // Finds only the top-level windows of this thread; child windows go with their parents.
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
  };
  std::vector<HICON> tabIcons;
  auto runOnce = [&] {
    SheetRun run;
    // Uses the second page, its list and a modified edit, so that a run creates more than an idle
    // sheet would.
    run.Run([&](CTestSheet& sheet) {
      sheet.SetActivePage(1);
      run.second.m_list.InsertItem(0, "COM1");
      run.first.GetDlgItem(IDC_T_EDIT).SetWindowText("x");
    });
    // The handles are copied while the pages still exist; run and its pages are destroyed when
    // this lambda returns.
    tabIcons.push_back(run.first.m_psp.hIcon);
    tabIcons.push_back(run.second.m_psp.hIcon);
  };
  runOnce();  // first use loads what stays for the process (classes, fonts, system icons)
  const auto before = objects();
  const int windowsBefore = windows();
  // Three more runs, so an object left behind by each would show as a difference of three.
  for (int i = 0; i < 3; ++i) runOnce();
  const auto after = objects();
  EXPECT_EQ(windowsBefore, windows());
  EXPECT_EQ(before.first, after.first) << "USER objects";
  EXPECT_EQ(before.second, after.second) << "GDI objects";
  // Each page's tab icon went with its page.
  ASSERT_EQ(8u, tabIcons.size());
  for (HICON icon : tabIcons) {
    ICONINFO info = {};
    // GetIconInfo fails for a handle that no longer names an icon.
    EXPECT_FALSE(GetIconInfo(icon, &info));
  }
}
