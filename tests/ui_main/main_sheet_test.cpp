// The main window: its buttons, icons, tooltips, Hide and Restore, quitting, help and About.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "classlib/win_app.h"
#include "engine/engine_globals.h"
#include "res/resource.h"
#include "sheet_fixture.h"
#include "ui/server_tray.h"
#include "ui/status_text.h"
#include "window_probe.h"

using namespace ui_main_test;

namespace {

// Plays a user against the real main window and checks what it showed or did. All tests but the
// version table build a SheetRun, whose Run keeps the test's thread in the sheet's modal loop
// while the given script works on a helper thread. The script copies what it sees into locals of
// the test, and the checks read them after Run has joined the helper. Whatever may open a modal
// box is posted, because a sent message would hold the helper until that box closed, and the
// helper is the one to answer it.
HWND Item(HWND sheet, int id) { return GetDlgItem(sheet, id); }

TEST(MainSheet, ButtonsAreRelabelledAndTheWindowMinimises) {
  SheetRun run;
  std::string hide, exitText, help, apply;
  bool helpShown = false, minimiseBox = false;
  run.Run([&](HWND sheet) {
    hide = WindowText(Item(sheet, IDOK));
    exitText = WindowText(Item(sheet, IDCANCEL));
    help = WindowText(Item(sheet, IDHELP));
    apply = WindowText(Item(sheet, ID_APPLY_NOW));
    // The style bit is read instead of IsWindowVisible, which would also be false for a shown
    // button while the sheet itself is not on the screen yet.
    helpShown = (GetWindowLongPtrA(Item(sheet, IDHELP), GWL_STYLE) & WS_VISIBLE) != 0;
    minimiseBox = (GetWindowLongPtrA(sheet, GWL_STYLE) & WS_MINIMIZEBOX) != 0;
  });
  EXPECT_EQ("&Hide", hide);
  EXPECT_EQ("E&xit", exitText);
  EXPECT_EQ("H&elp", help);
  EXPECT_TRUE(helpShown);  // the application serves ID_HELP
  EXPECT_FALSE(apply.empty());
  // The exact Apply text is left open: it must only exist and not have received the Hide label by
  // mistake.
  EXPECT_NE("&Hide", apply);
  EXPECT_TRUE(minimiseBox);
}

TEST(MainSheet, TabsShowTheirPagesIconsInFullColour) {
  SheetRun run;
  // The starting values all differ from the expected ones, so a script that never ran, because the
  // window did not come up in time, fails the test instead of passing it.
  int count = -1, bitsPerPixel = 0;
  int tabImage[2] = {-1, -1};
  std::vector<DWORD> shown[2];
  run.Run([&](HWND sheet) {
    HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessageA(tab, TCM_GETIMAGELIST, 0, 0));
    count = ImageList_GetImageCount(list);
    IMAGEINFO info = {};
    // The bitmap belongs to the image list and must not be deleted here. If the call fails,
    // bitsPerPixel stays 0 and the check for 32 fails.
    if (ImageList_GetImageInfo(list, 0, &info)) {
      BITMAP bitmap = {};
      GetObjectA(info.hbmImage, sizeof(bitmap), &bitmap);
      bitsPerPixel = bitmap.bmBitsPixel;
    }
    for (int i = 0; i < 2; ++i) {
      TCITEMA item = {};
      item.mask = TCIF_IMAGE;
      SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      tabImage[i] = item.iImage;
      // ImageList_GetIcon makes a new icon that the caller destroys. Its handle can never equal
      // the page's own, so the two are compared by their pixels.
      HICON icon = ImageList_GetIcon(list, item.iImage, ILD_NORMAL);
      shown[i] = IconPixels(icon);
      DestroyIcon(icon);
    }
  });
  EXPECT_EQ(2, count);
  EXPECT_EQ(32, bitsPerPixel);
  EXPECT_EQ(0, tabImage[0]);
  EXPECT_EQ(1, tabImage[1]);
  // Setup shows icon 133, Log icon 132, each as the page's own icon draws.
  EXPECT_EQ(IconPixels(run.setup.m_psp.hIcon), shown[0]);
  EXPECT_EQ(IconPixels(run.log.m_psp.hIcon), shown[1]);
  // IconPixels gives an empty vector when it cannot draw, and two empty vectors would satisfy the
  // equalities above; this line catches that, as well as two tabs with the same picture.
  EXPECT_NE(shown[0], shown[1]);
}

TEST(MainSheet, WindowAndTrayCarryTheIconsOfTheSystemVersion) {
  SheetRun run;
  HICON big = nullptr, small = nullptr, trayIcon = nullptr;
  std::string tip;
  HWND target = nullptr, sheetWnd = nullptr;
  run.Run([&](HWND sheet) {
    sheetWnd = sheet;
    big = reinterpret_cast<HICON>(SendMessageA(sheet, WM_GETICON, ICON_BIG, 0));
    small = reinterpret_cast<HICON>(SendMessageA(sheet, WM_GETICON, ICON_SMALL, 0));
    trayIcon = g_TrayIcon.GetIcon();
    tip = g_TrayIcon.GetTooltipText();
    target = g_TrayIcon.GetTargetWnd();
  });
  EXPECT_NE(nullptr, big);
  EXPECT_EQ(g_hIconSmall, small);
  EXPECT_NE(g_hIconSmall, trayIcon) << "stopped: the tray shows the stopped icon at rest";
  // No test state was set on the recorder, so it reports not scanning, and no outcome was noted on
  // its board: hence "stopped" and both counts 0.
  EXPECT_EQ(std::string(kTitle) + " - stopped " + Dash() + " 0 printed, 0 failed today", tip);
  EXPECT_EQ(sheetWnd, target);
  // The cast takes the address of the tray icon's IEngineTray part, the same kind of pointer the
  // engine's global holds.
  EXPECT_EQ(static_cast<IEngineTray*>(&g_TrayIcon), g_pTray);

  // The expected resource numbers follow the system the test runs on, so the test holds on both
  // sides of the version limit.
  const bool highColour = RunningSystemUsesHighColourIcons();
  const UINT smallId = highColour ? IDI_SMALL : IDI_SMALL_OLD;
  const UINT busyId = highColour ? IDI_BUSY : IDI_BUSY_OLD;
  for (const auto& [id, handle] : {std::pair<UINT, HICON>{smallId, g_hIconSmall}, {busyId, g_hIconBusy}}) {
    // Loaded without LR_SHARED, this icon is the test's own and is destroyed below; the global
    // handles are only looked at and must stay alive.
    HICON expected = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(nullptr, handle) << id;
    EXPECT_EQ(IconPixels(expected), IconPixels(handle)) << id;
    DestroyIcon(expected);
  }
}

TEST(MainSheet, HighColourIconsFromNt51On) {
  const struct {
    DWORD platform, major, minor;
    bool highColour;
  } cases[] = {
      {VER_PLATFORM_WIN32_NT, 5, 1, true},       {VER_PLATFORM_WIN32_NT, 5, 2, true},
      {VER_PLATFORM_WIN32_NT, 6, 0, true},       {VER_PLATFORM_WIN32_NT, 10, 0, true},
      {VER_PLATFORM_WIN32_NT, 5, 0, false},      {VER_PLATFORM_WIN32_NT, 4, 0, false},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, false}, {VER_PLATFORM_WIN32_WINDOWS, 5, 1, false},
  };
  // The rows pin both edges: 5.0 is too old and 5.1 is enough, while 6.0 and 10.0 show that the
  // minor number matters only within major version 5. The last row has the right numbers on the
  // wrong platform and must still be refused.
  for (const auto& c : cases)
    EXPECT_EQ(c.highColour, UsesHighColourIcons(c.platform, c.major, c.minor)) << c.platform << " " << c.major << "." << c.minor;
}

TEST(MainSheet, ToolTipsOfTheButtonsComeFromControlNumberPlus300) {
  SheetRun run;
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {IDOK, "Hides the application in the system tray"},
      {IDCANCEL, "Quit the application and stop scanning"},
      {IDHELP, "Show help file"},
      {ID_APPLY_NOW, "Apply changes"},
  };
  std::vector<std::string> narrow, wide;
  // This text tells a request that got an empty answer from one that was never made.
  std::string tabText = "not asked";
  run.Run([&](HWND sheet) {
    // As a tooltip asks: the tool is the control's window; the answer is in the request's own buffer.
    auto ask = [sheet](HWND tool, bool wideRequest) {
      if (!wideRequest) {
        NMTTDISPINFOA request = {};
        // With TTF_IDISHWND set, idFrom carries a window handle and not a control number, so the
        // sheet has to find the number from the window before it can choose a text.
        request.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
        request.hdr.code = TTN_NEEDTEXTA;
        request.uFlags = TTF_IDISHWND;
        SendMessageA(sheet, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
        // The structure starts zeroed, so a null lpszText means that the answer can only be in
        // szText. The text is copied into a string here because the request ends with this block.
        return std::string(request.lpszText ? request.lpszText : request.szText);
      }
      NMTTDISPINFOW request = {};
      request.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
      request.hdr.code = TTN_NEEDTEXTW;
      request.uFlags = TTF_IDISHWND;
      SendMessageA(sheet, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
      char text[100] = {};
      WideCharToMultiByte(CP_ACP, 0, request.lpszText ? request.lpszText : request.szText, -1, text, sizeof(text),
                          nullptr, nullptr);
      return std::string(text);
    };
    for (const Case& c : cases) {
      narrow.push_back(ask(Item(sheet, c.id), false));
      wide.push_back(ask(Item(sheet, c.id), true));
    }
    // The tab control is not one of the four buttons, so the sheet must leave its request without
    // a text.
    tabText = ask(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)), false);
  });
  // The size is asserted first, as indexing below would run past the end if the script had not
  // finished. Both vectors grow in the same loop, so one check serves for both.
  ASSERT_EQ(std::size(cases), narrow.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].text, narrow[i]) << cases[i].id;
    EXPECT_EQ(cases[i].text, wide[i]) << cases[i].id;
  }
  EXPECT_EQ("", tabText);
}

TEST(MainSheet, EnterHidesIntoTheTrayWithoutApplyingAndRestoreBringsItBack) {
  SheetRun run;
  bool hidden = false, restored = false, noBox = false;
  run.Run([&](HWND sheet) {
    WaitUntil("the main window to show", [sheet] { return IsWindowVisible(sheet) != FALSE; });
    HWND focus = FocusOfThreadOf(sheet);
    // A failed ASSERT leaves only the script, not the test: Run still closes the window, and the
    // checks below then see the starting values.
    ASSERT_NE(nullptr, focus);
    // The key goes through the sheet's message loop to the focused window, so the dialog's own
    // keyboard handling picks the default button, as it does for a real Enter.
    PressKey(focus, VK_RETURN);
    hidden = WaitUntil("the main window to hide", [sheet] { return !IsWindowVisible(sheet); });
    noBox = FindTitleBox() == nullptr;
    // The tray menu's Restore and a double-click on the icon both bring it back.
    SendCommand(sheet, ID_RESTORE);
    // No wait is needed, since SendCommand returns only after the sheet has handled the command or
    // the time is up.
    restored = IsWindowVisible(sheet) != FALSE;
  });
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(noBox);
  EXPECT_TRUE(restored);
  EXPECT_EQ(0, run.setup.applies + run.log.applies);
}

TEST(MainSheet, DoubleClickOnTheTrayIconRestoresASingleClickDoesNothing) {
  SheetRun run;
  bool afterSingle = true, afterDouble = false;
  run.Run([&](HWND sheet) {
    SendCommand(sheet, IDOK);
    ASSERT_FALSE(IsWindowVisible(sheet));
    // The window is handed what the shell would send for the icon: the menu's number in wParam and
    // the mouse message in lParam.
    for (UINT mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP})
      SendMessageA(sheet, WM_TRAYNOTIFY, IDR_TRAY_MENU, static_cast<LPARAM>(mouse));
    // Proving that nothing happens needs a pause, or a restore that came a little late would be
    // missed.
    Sleep(300);
    afterSingle = IsWindowVisible(sheet) != FALSE;
    SendMessageA(sheet, WM_TRAYNOTIFY, IDR_TRAY_MENU, WM_LBUTTONDBLCLK);
    afterDouble = WaitUntil("the main window to show", [sheet] { return IsWindowVisible(sheet) != FALSE; });
  });
  EXPECT_FALSE(afterSingle);
  EXPECT_TRUE(afterDouble);
}

TEST(MainSheet, TheQuitQuestionAnsweredNoKeepsTheWindowAndYesEndsIt) {
  // Each way of asking: the Exit button, Esc, and the system Close command (its low bits ignored).
  const struct {
    const char* name;
    std::function<void(HWND)> ask;
  } ways[] = {
      {"Exit button", [](HWND sheet) { PostMessageA(Item(sheet, IDCANCEL), BM_CLICK, 0, 0); }},
      {"Esc", [](HWND sheet) { PressKey(FocusOfThreadOf(sheet), VK_ESCAPE); }},
      {"close box", [](HWND sheet) { PostMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Alt+F4", [](HWND sheet) { PostMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE | 0x2, 0); }},
  };
  // The last row posts 0xF062, which is SC_CLOSE (0xF060) with a low bit set; masked with 0xFFF0
  // it is 0xF060 again and must ask the same question.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Each way gets its own window, because the Yes at the end destroys it.
    SheetRun run;
    std::string firstQuestion, secondQuestion;
    bool stayedAfterNo = false, goneAfterYes = false, askedOnce = false;
    const INT_PTR result = run.Run([&](HWND sheet) {
      WaitUntil("the main window to show", [sheet] { return IsWindowVisible(sheet) != FALSE; });
      way.ask(sheet);
      firstQuestion = AnswerBox(IDNO);
      Sleep(200);
      stayedAfterNo = IsWindow(sheet) && IsWindowVisible(sheet);
      way.ask(sheet);
      secondQuestion = AnswerBox(IDYES);
      goneAfterYes = WaitUntil("the main window to close", [sheet] { return !IsWindow(sheet); });
      // Looked for once the window has gone: a single Yes must be enough, with no second question
      // left on the screen.
      askedOnce = FindTitleBox() == nullptr;
    });
    EXPECT_EQ(kQuitQuestion, firstQuestion);
    EXPECT_EQ(kQuitQuestion, secondQuestion);
    EXPECT_TRUE(stayedAfterNo);
    EXPECT_TRUE(goneAfterYes);
    EXPECT_TRUE(askedOnce);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0, run.setup.applies + run.log.applies);
  }
}

TEST(MainSheet, EnterOnTheQuitQuestionAnswersNo) {
  // A reflex Enter after Esc (or a click on Exit) must not stop the server.
  const struct {
    const char* name;
    std::function<void(HWND)> ask;
  } ways[] = {
      {"Esc", [](HWND sheet) { PressKey(FocusOfThreadOf(sheet), VK_ESCAPE); }},
      {"close box", [](HWND sheet) { PostMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    SheetRun run;
    int focused = 0;
    bool boxGone = false, stayed = false;
    run.Run([&](HWND sheet) {
      WaitUntil("the main window to show", [sheet] { return IsWindowVisible(sheet) != FALSE; });
      way.ask(sheet);
      // AnswerBox would name the button itself. Here the box is only found, so that Enter decides
      // by the box's own default.
      HWND box = WaitForWindow(FindTitleBox, 15000, "the quit question");
      ASSERT_NE(nullptr, box);
      HWND focus = FocusOfThreadOf(box);
      focused = GetDlgCtrlID(focus);
      PressKey(focus, VK_RETURN);
      boxGone = WaitUntil("the quit question to close", [box] { return !IsWindow(box); });
      // This round trip with command 0 lets the sheet's thread come back from the closed box and
      // act on the answer before the window is looked at.
      SendCommand(sheet, 0);
      stayed = IsWindow(sheet) && IsWindowVisible(sheet);
    });
    EXPECT_EQ(IDNO, focused) << "the default button has the focus";
    EXPECT_TRUE(boxGone);
    EXPECT_TRUE(stayed);
  }
}

TEST(MainSheet, MinimiseAsksNothing) {
  SheetRun run;
  bool answered = false, iconic = false;
  run.Run([&](HWND sheet) {
    DWORD_PTR result = 0;
    // A question would keep this call from returning, so after 5 seconds it gives 0 and answered
    // is false; a plain SendMessage would hang the test.
    answered = SendMessageTimeoutA(sheet, WM_SYSCOMMAND, SC_MINIMIZE, 0, SMTO_NORMAL, 5000, &result) != 0;
    iconic = IsIconic(sheet) != FALSE;
    SendMessageTimeoutA(sheet, WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_NORMAL, 5000, &result);
  });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(iconic);
}

TEST(MainSheet, TrayExitClosesTheWindowAsCancelled) {
  SheetRun run;
  bool gone = false;
  const INT_PTR result = run.Run([&](HWND sheet) {
    PostMessageA(sheet, WM_COMMAND, ID_EXIT, 0);
    // Whether the system's sheet turns the close into its Cancel button (and so asks) is its
    // own affair; a question, if one comes, is answered Yes.
    gone = WaitUntil("the main window to close", [sheet] {
      if (HWND box = FindTitleBox()) PostMessageA(box, WM_COMMAND, IDYES, 0);
      return !IsWindow(sheet);
    });
  });
  EXPECT_TRUE(gone);
  EXPECT_EQ(IDCANCEL, result);
}

TEST(MainSheet, HelpOpensTheApplicationsHelpFile) {
  // The application object is shared by all tests in the program, so the path is set before the
  // sheet runs and remains after the test.
  AfxGetApp()->SetHelpFilePath("C:\\SHOP\\FISCALSERVER.CHM");
  SheetRun run;
  run.Run([&](HWND sheet) {
    PostMessageA(Item(sheet, IDHELP), BM_CLICK, 0, 0);
    SendCommand(sheet, 0);
  });
  // The click was posted before the helper's closing Exit command, so it is handled while the
  // window still lives. Exactly one request is expected.
  EXPECT_EQ(std::vector<std::string>{"C:\\SHOP\\FISCALSERVER.CHM"}, run.sheet.helpOpened);
}

TEST(MainSheet, F1OpensTheHelpFileLikeTheHelpButton) {
  AfxGetApp()->SetHelpFilePath("C:\\SHOP\\FISCALSERVER.CHM");
  SheetRun run;
  run.Run([&](HWND sheet) {
    WaitUntil("the main window to show", [sheet] { return IsWindowVisible(sheet) != FALSE; });
    ASSERT_NE(nullptr, FocusOfThreadOf(sheet));
    TypeKey(sheet, VK_F1);
    WaitUntil("a request to open the help file", [&] { return run.sheet.helpRequests.load() > 0; }, 5000);
  });
  EXPECT_EQ(std::vector<std::string>{"C:\\SHOP\\FISCALSERVER.CHM"}, run.sheet.helpOpened);
}

TEST(MainSheet, AboutBoxShowsTheTitleAndClosesWithOk) {
  SheetRun run;
  std::string firstLine;
  bool hasIcon = false, closed = false;
  run.Run([&](HWND sheet) {
    PostMessageA(sheet, WM_COMMAND, ID_ABOUT, 0);
    HWND about = WaitForWindow([] { return FindCaption("About ..."); }, 15000, "the About box");
    ASSERT_NE(nullptr, about);
    firstLine = WindowText(GetDlgItem(about, IDC_ABOUT_TITLE));
    // Any child that hands out an icon will do, so the test does not depend on the icon control's
    // number.
    for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (SendMessageA(child, STM_GETICON, 0, 0)) hasIcon = true;
    PostMessageA(about, WM_COMMAND, IDOK, 0);
    closed = WaitUntil("the About box to close", [about] { return !IsWindow(about); });
  });
  EXPECT_EQ(kTitle, firstLine);
  EXPECT_TRUE(hasIcon);
  EXPECT_TRUE(closed);
}

}  // namespace
