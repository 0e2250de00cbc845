// Control and handle wrappers: list view rows and texts, menus, image lists, the file dialog.
#include <gtest/gtest.h>

#include "classlib/classlib.h"
#include "res/resource.h"
#include "support/test_support.h"
#include "support/window_actor.h"
#include "support/window_text.h"
#include "test_resources.h"

using namespace testing_support;

namespace {

// A sorted report list view in a window of its own, destroyed with the fixture.
class ListCtrlTest : public ::testing::Test {
 protected:
  // The common controls are initialised before the window is created, because the list view's
  // window class must be registered by then. A failed ASSERT here keeps the test body from
  // running, while TearDown still runs.
  void SetUp() override {
    AfxInitCommonControls();
    m_hWnd = CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP | LVS_REPORT | LVS_SORTASCENDING | LVS_SINGLESEL, 0, 0, 400,
                             300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, m_hWnd);
    // The wrapper works on the same handle the fixture keeps. Destruction goes through m_hWnd in
    // TearDown.
    list.Attach(m_hWnd);
    ASSERT_EQ(0, list.InsertColumn(0, "COM", LVCFMT_RIGHT, 60));
    ASSERT_EQ(1, list.InsertColumn(1, "Path(s) (use ; as delimiter)", LVCFMT_LEFT, 385));
  }
  void TearDown() override {
    // The handle is null when creation failed in SetUp, and then there is nothing to destroy.
    if (m_hWnd) DestroyWindow(m_hWnd);
  }

  // Reads one column from top to bottom, so the vector shows the order the control sorted the rows
  // into, not the order of insertion.
  std::vector<std::string> Column(int sub) const {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, sub).Str());
    return texts;
  }

  HWND m_hWnd = nullptr;
  CListCtrl list;
};

}  // namespace

TEST_F(ListCtrlTest, RowsGoToTheirSortedPlaceWithTheirTexts) {
  for (const char* label : {"COM2", "COM10", "COM1"}) {
    // The index passed in is a mere wish in a sorted list, so the text of column 1 must go to the
    // row returned. COM2 lands at 0, COM10 is asked for at 1 but lands at 0, and COM1 is asked for
    // at 2 and lands at 0. Using the requested index would put the paths beside the wrong ports.
    const int row = list.InsertItem(list.GetItemCount(), label);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(list.SetItemText(row, 1, (std::string("C:\\") + label).c_str()));
  }
  // The sort compares characters, not numbers: '1' comes before '2', so COM10 stands before COM2.
  EXPECT_EQ((std::vector<std::string>{"COM1", "COM10", "COM2"}), Column(0));
  EXPECT_EQ((std::vector<std::string>{"C:\\COM1", "C:\\COM10", "C:\\COM2"}), Column(1));

  LVCOLUMNA col = {};
  // The mask names the fields the control fills in; the width expected below is the one SetUp gave
  // column 1.
  col.mask = LVCF_FMT | LVCF_WIDTH;
  ASSERT_TRUE(SendMessageA(m_hWnd, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&col)));
  EXPECT_EQ(385, col.cx);

  // A start of -1 searches from the first row on, and a result of -1 means that nothing is
  // selected.
  EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED));
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(2, list.GetNextItem(-1, LVNI_SELECTED));
  // Selection belongs to the item and not to the position: COM2 was selected as row 2, and with
  // COM1 gone it is still selected as row 1.
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ((std::vector<std::string>{"COM10", "COM2"}), Column(0));
  EXPECT_EQ(1, list.GetNextItem(-1, LVNI_SELECTED));
}

TEST_F(ListCtrlTest, LongTextsComeBackWholeOrCutToTheRoomGiven) {
  // The text is 2604 characters long, which makes a single read into a small fixed buffer
  // insufficient.
  const std::string paths = std::string(2600, 'p') + ";end";
  const int row = list.InsertItem(0, "COM3");
  ASSERT_TRUE(list.SetItemText(row, 1, paths.c_str()));
  EXPECT_EQ(paths, list.GetItemText(row, 1).Str());
  char buffer[2600];
  // The size counts the terminator, so 2600 bytes hold 2599 characters. The return value is the
  // number of characters copied, and the cut falls before the ";end".
  EXPECT_EQ(2599, list.GetItemText(row, 1, buffer, sizeof(buffer)));
  EXPECT_EQ(std::string(2599, 'p'), buffer);
  EXPECT_EQ("", list.GetItemText(5, 1).Str());  // no such row
}

TEST_F(ListCtrlTest, ExtendedStylesAreAddedToThoseItHas) {
  const DWORD added = LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP;
  // The current styles are OR-ed in because the call is given the complete set. The check below
  // masks the result, so further styles the control may have do not matter.
  list.SetExtendedStyle(list.GetExtendedStyle() | added);
  EXPECT_EQ(added, list.GetExtendedStyle() & added);
}

TEST(Menu, PopupItemsAreGreyedDefaultedAndTheMenuDestroyedWithTheObject) {
  // Kept outside the block so that the menu can still be asked about after its owner is gone.
  HMENU handle = nullptr;
  {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_T_MENU));
    handle = menu.GetSafeHmenu();
    CMenuRef popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup.GetSafeHmenu());
    // The template has one popup, so position 1 gives a reference with a null handle.
    EXPECT_EQ(nullptr, menu.GetSubMenu(1).GetSafeHmenu());
    EXPECT_EQ(4, popup.GetMenuItemCount());
    // Items are counted by position, the separator included; a separator has the id 0.
    EXPECT_EQ(static_cast<UINT>(ID_T_MENU_FIRST), popup.GetMenuItemID(0));
    EXPECT_EQ(0u, popup.GetMenuItemID(1));  // the separator

    // The return value is the state before the call, so a first greying answers MF_ENABLED. An id
    // that is not in the menu answers -1, as with 12345 below.
    EXPECT_EQ(static_cast<UINT>(MF_ENABLED), popup.EnableMenuItem(ID_T_MENU_SECOND, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_TRUE(popup.GetMenuState(ID_T_MENU_SECOND, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(popup.GetMenuState(ID_T_MENU_THIRD, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(static_cast<UINT>(-1), popup.EnableMenuItem(12345, MF_BYCOMMAND | MF_GRAYED));

    // The two flags differ on purpose: TRUE sets the default by position 0, while FALSE asks for
    // the default's id. Getting ID_T_MENU_FIRST back shows that both speak of the same item.
    EXPECT_TRUE(popup.SetDefaultItem(0, TRUE));
    EXPECT_EQ(static_cast<UINT>(ID_T_MENU_FIRST), popup.GetDefaultItem(0, FALSE));

    // Moving leaves the source with a null handle, so one object is left to destroy the menu when
    // the block ends.
    CMenu moved(std::move(menu));
    EXPECT_EQ(nullptr, menu.GetSafeHmenu());
    EXPECT_EQ(handle, moved.GetSafeHmenu());
    EXPECT_TRUE(IsMenu(handle));
  }
  EXPECT_FALSE(IsMenu(handle));
  CMenu missing;
  EXPECT_FALSE(missing.LoadMenu(4321));
}

TEST(ImageList, IconsAreAddedInOrderAndTheListChangesHandsOnce) {
  // Loaded without LR_SHARED, so the icon belongs to the test, which destroys it at the end.
  HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_LOG_TAB), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(nullptr, icon);
  CImageList list;
  ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1));
  // Add answers the index of the new image, and adding the same icon again makes a second image. A
  // null icon gives -1.
  EXPECT_EQ(0, list.Add(icon));
  EXPECT_EQ(1, list.Add(icon));
  EXPECT_EQ(2, list.GetImageCount());
  EXPECT_EQ(-1, list.Add(nullptr));

  // From here the handle passes from list to other, then out through Detach and into owner. Each
  // holder that gives it up is left with null, which is why DeleteImageList answers false for
  // other and true for owner.
  CImageList other(std::move(list));
  EXPECT_EQ(nullptr, list.m_hImageList);
  EXPECT_EQ(2, other.GetImageCount());
  HIMAGELIST handed = other.Detach();
  EXPECT_EQ(nullptr, other.m_hImageList);
  EXPECT_FALSE(other.DeleteImageList());
  CImageList owner;
  owner.Attach(handed);
  EXPECT_EQ(2, owner.GetImageCount());
  EXPECT_TRUE(owner.DeleteImageList());
  DestroyIcon(icon);
}

// Each '|' becomes a terminator and the whole ends with an extra one. "Text|*.txt" lacks the
// closing bars and still ends in two terminators, while an empty or null filter gives an empty
// string. The comparison is between std::string objects, so embedded terminators count.
TEST(FileDialog, FiltersBecomeTheSystemsPairs) {
  // A literal with embedded terminators, all of it but the compiler's own terminator.
  auto pairs = [](const auto& literal) { return std::string(literal, sizeof(literal) - 1); };
  struct Case {
    const char* filter;
    std::string expected;
  } cases[] = {
      {"Log files (*.log)|*.log|All Files (*.*)|*.*||", pairs("Log files (*.log)\0*.log\0All Files (*.*)\0*.*\0\0")},
      {"Text|*.txt", pairs("Text\0*.txt\0\0")},
      {"", ""},
      {nullptr, ""},
  };
  // A null filter must be replaced before it is streamed into the failure message.
  for (const Case& c : cases) EXPECT_EQ(c.expected, CFileDialog::FilterForSystem(c.filter)) << (c.filter ? c.filter : "null");
}

TEST(FileDialog, SaveAsReturnsTheChosenPathOrCancel) {
  testing_support::TempDir dir;
  const std::string initial = dir / "chosen.log";
  {
    CFileDialog dialog(FALSE, ".log", initial.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Log files (*.log)|*.log|Text files (*.txt)|*.txt|All Files (*.*)|*.*||");
    // The title is set before DoModal because it is the text by which the actor looks for the
    // dialog.
    dialog.m_ofn.lpstrTitle = "Save the log as";
    // The actor has to exist before DoModal, which does not return until the dialog closes. The
    // command is posted, so the actor does not wait for the dialog to handle it.
    WindowActor actor("Save the log as", [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(actor.Found());
    // Compared without case, as Windows file names do not depend on it.
    EXPECT_EQ(0, dialog.GetPathName().CompareNoCase(initial.c_str())) << dialog.GetPathName().GetString();
  }
  {
    CFileDialog dialog(FALSE, ".log", initial.c_str());
    dialog.m_ofn.lpstrTitle = "Save the log as";
    WindowActor actor("Save the log as", [](HWND box) { PostMessageA(box, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(actor.Found());
  }
}
