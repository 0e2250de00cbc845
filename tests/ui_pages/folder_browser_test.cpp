// The folder browser around the shell's dialog: its parameters, its callback and its result.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "pages_fixture.h"
#include "ui/folder_browser.h"

using namespace pages_tests;

namespace {

// A window standing in for the browser: it keeps the selection and status line it is sent.
class BrowserStandIn {
 public:
  BrowserStandIn() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &BrowserStandIn::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PagesTestBrowserStandIn";
    RegisterClassA(&wc);
    m_hwnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, this);
  }
  ~BrowserStandIn() { DestroyWindow(m_hwnd); }
  BrowserStandIn(const BrowserStandIn&) = delete;
  BrowserStandIn& operator=(const BrowserStandIn&) = delete;

  HWND Hwnd() const { return m_hwnd; }
  std::vector<std::string> selections;
  std::vector<std::string> statusLines;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object's address is stored at this message. One that arrives earlier finds null, which
    // is why the lines below test self first.
    if (message == WM_NCCREATE)
      SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<BrowserStandIn*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // TRUE in wParam says that lParam is a path string; with FALSE it would be an item list, which
    // must not be read as text.
    if (self && message == BFFM_SETSELECTIONA && wParam == TRUE)
      self->selections.push_back(reinterpret_cast<const char*>(lParam));
    if (self && message == BFFM_SETSTATUSTEXTA) self->statusLines.push_back(reinterpret_cast<const char*>(lParam));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  HWND m_hwnd = nullptr;
};

// An item of the shell's namespace, as the browser hands it out; freed unless taken.
LPITEMIDLIST ItemOfFolder(const std::string& path) {
  std::wstring wide(path.begin(), path.end());
  LPITEMIDLIST item = nullptr;
  // On failure item stays null, which the callback test asserts against before using it.
  SHParseDisplayName(wide.c_str(), nullptr, &item, 0, nullptr);
  return item;
}

LPITEMIDLIST MyComputerItem() {
  LPITEMIDLIST item = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &item);
  return item;
}

// The shell gives a folder's path without the closing backslash, so the expected path is brought
// to the same form before comparing.
std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// Lets the protected parameters be seen.
class CFolderBrowserUnderTest : public CFolderBrowser {
 public:
  using CFolderBrowser::CFolderBrowser;
  const BROWSEINFOA& Params() const { return m_bi; }
};

}  // namespace

// The limit lies between the third and fourth rows: 35 characters stay as they are, while 36
// become the first 35 plus three dots, 38 in all. In the last row the 35th character is the "o" of
// "inco".
TEST(FolderBrowser, StatusTextKeepsAtMost35CharactersThenDots) {
  const std::string s35(35, 'a');
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"C:\\in", "C:\\in"},
      {s35, s35},
      {s35 + "b", s35 + "..."},
      {"C:\\Receipts\\Shop 12\\Register 3\\incoming\\today", "C:\\Receipts\\Shop 12\\Register 3\\inco..."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, CFolderBrowser::ShortenStatusText(c.text.c_str()).Str()) << c.text;
}

TEST(FolderBrowser, OpensOverTheWholeNamespaceWithAStatusLineAndItsOwnCallback) {
  CFolderBrowserUnderTest plain;
  EXPECT_EQ(nullptr, plain.Params().hwndOwner);
  EXPECT_EQ(nullptr, plain.Params().pidlRoot);
  EXPECT_EQ(static_cast<UINT>(BIF_STATUSTEXT), plain.Params().ulFlags);
  EXPECT_NE(nullptr, plain.Params().lpfn);
  // The callback is a plain function, so the chooser passes its own address along to be found
  // again from there.
  EXPECT_EQ(reinterpret_cast<LPARAM>(&plain), plain.Params().lParam);
  EXPECT_NE(nullptr, plain.Params().pszDisplayName);

  BrowserStandIn owner;
  CWnd ownerWnd(owner.Hwnd());
  CFolderBrowserUnderTest given("C:\\in", BIF_RETURNONLYFSDIRS, &ownerWnd);
  EXPECT_EQ(owner.Hwnd(), given.Params().hwndOwner);
  // The caller's flags are added to the status line flag and do not replace it.
  EXPECT_EQ(static_cast<UINT>(BIF_STATUSTEXT | BIF_RETURNONLYFSDIRS), given.Params().ulFlags);
}

TEST(FolderBrowser, CallbackSelectsTheInitialFolderAndFollowsTheSelection) {
  testing_support::TempDir dir;
  const std::string folder = WithoutTrailingBackslash(dir.Path());
  const std::string initial = "C:\\Receipts\\Shop 12\\Register 3\\incoming";
  BrowserStandIn browser;
  CFolderBrowser chooser(initial.c_str());

  chooser.OnBrowseMessage(browser.Hwnd(), BFFM_INITIALIZED, 0);
  EXPECT_EQ(std::vector<std::string>{initial}, browser.selections);
  ASSERT_EQ(1u, browser.statusLines.size());
  EXPECT_EQ(CFolderBrowser::ShortenStatusText(initial.c_str()).Str(), browser.statusLines[0]);

  LPITEMIDLIST item = ItemOfFolder(folder);
  ASSERT_NE(nullptr, item);
  chooser.OnBrowseMessage(browser.Hwnd(), BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(folder, chooser.GetSelectedPath().Str());
  ASSERT_EQ(2u, browser.statusLines.size());
  EXPECT_EQ(CFolderBrowser::ShortenStatusText(folder.c_str()).Str(), browser.statusLines[1]);
  CoTaskMemFree(item);

  // A virtual folder has no path: the selection so far is empty.
  LPITEMIDLIST computer = MyComputerItem();
  ASSERT_NE(nullptr, computer);
  chooser.OnBrowseMessage(browser.Hwnd(), BFFM_SELCHANGED, reinterpret_cast<LPARAM>(computer));
  // The path of the folder selected before must not survive here, or it could be taken for the
  // present choice.
  EXPECT_EQ("", chooser.GetSelectedPath().Str());
  CoTaskMemFree(computer);

  // Other messages change nothing.
  chooser.OnBrowseMessage(browser.Hwnd(), BFFM_VALIDATEFAILEDA, 0);
  // One line came from the start and one from each of the two selection changes, so the virtual
  // folder updated the status line too. The single selection shows that following the user never
  // sends a selection back to the browser.
  EXPECT_EQ(3u, browser.statusLines.size());
  EXPECT_EQ(1u, browser.selections.size());
}

TEST(FolderBrowser, OnlyAConfirmedFolderWithAPathCountsAsChosen) {
  testing_support::TempDir dir;
  const std::string folder = WithoutTrailingBackslash(dir.Path());
  struct Case {
    const char* name;
    LPITEMIDLIST item;
    INT_PTR result;
    std::string selected;
  } cases[] = {
      {"cancelled", nullptr, IDCANCEL, ""},
      {"a folder", ItemOfFolder(folder), IDOK, folder},
      {"a virtual folder", MyComputerItem(), IDCANCEL, ""},
  };
  for (const Case& c : cases) {
    // The starting folder differs from the expected one, so a path left over from the start cannot
    // pass for the result.
    CFolderBrowser chooser("C:\\start");
    // A null item stands for a cancelled dialog. The virtual folder was confirmed but has no path,
    // so it must give IDCANCEL as well. The items are handed over here and not freed by the test.
    EXPECT_EQ(c.result, chooser.TakeResult(c.item)) << c.name;
    if (c.result == IDOK) {
      EXPECT_EQ(c.selected, chooser.GetSelectedPath().Str()) << c.name;
    }
  }
}
