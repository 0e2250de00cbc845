// The port entry dialog: the ports it offers, its checks, and its two folder buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages_fixture.h"
#include "res/resource.h"
#include "ui/folder_browser.h"
#include "ui/port_dlg.h"
#include "ui/watched_folders.h"

using namespace pages_tests;

namespace {

// Posted by the dialog's own OnInitDialog, so that the scenario starts from DoModal's message loop
// and not in the middle of the initialisation. The WM_APP numbers are left to applications, so no
// system message arrives under this one.
constexpr UINT kRunScenario = WM_APP + 71;

// The dialog with a scenario that runs inside its modal loop and folders that the "..." and "+"
// buttons get instead of the shell's browser ("" stands for a cancelled browse).
class CScriptedPortDlg : public CPortDlg {
 public:
  // The static table and map are built on the first call and serve later dialogs too. Handing over
  // CPortDlg's map as the base keeps the dialog's own handlers (OK, the two folder buttons)
  // working beside the added one.
  const MessageMap* GetMessageMap() const override {
    static const MessageMapEntry entries[] = {
        MapMessage<kRunScenario, &CScriptedPortDlg::OnRunScenario>(),
    };
    static const MessageMap map(CPortDlg::GetMessageMap(), entries);
    return &map;
  }

  std::function<void(CScriptedPortDlg&)> scenario;
  // Used up from the front, one entry for each ChooseFolder call. An empty list also counts as a
  // cancelled browse.
  std::vector<std::string> folders;

  // Reads the control, not m_strPath, so a test sees the text as it stands before OK has taken it
  // over. The window must exist: call it from the scenario, not after DoModal.
  std::string PathText() const { return GetDlgItem(IDC_PATH).GetWindowText().Str(); }
  HWND Combo() const { return GetDlgItem(IDC_COM_COMBO); }

 protected:
  // The base class runs first, so the combo and the path field are filled by the time the posted
  // scenario looks at them.
  BOOL OnInitDialog() override {
    const BOOL result = CPortDlg::OnInitDialog();
    PostMessage(kRunScenario);
    return result;
  }

  // The entry is removed before it is examined, so a cancelled browse ("") uses up its entry as
  // well; tests can therefore take an empty list as proof that the button asked. On false, folder
  // keeps what the caller put there.
  bool ChooseFolder(CString& folder) override {
    if (folders.empty()) return false;
    // A copy, because erasing the first element would leave a reference to it dangling.
    const std::string next = folders.front();
    folders.erase(folders.begin());
    if (next.empty()) return false;
    folder = next.c_str();
    return true;
  }

 private:
  LRESULT OnRunScenario(WPARAM, LPARAM) {
    // Some tests only look at how DoModal ends and set no scenario; calling an empty std::function
    // would throw. The call is finished before DoModal returns, so scenarios may capture the
    // test's locals by reference.
    if (scenario) scenario(*this);
    // Unless the scenario ended the dialog, it ends as cancelled.
    PostMessage(WM_COMMAND, IDCANCEL);
    return 0;
  }
};

// Has the signature that m_pfnEnumComPorts takes. It clears the flags itself, so the outcome does
// not depend on what the caller's buffer held before.
int NoPorts(unsigned char* present, int size) {
  for (int i = 0; i < size; ++i) present[i] = 0;
  return 0;
}

std::string Label(int port) { return "COM" + std::to_string(port); }

// The expected messages come from the same string table as the dialog's, so rewording a string
// does not break the comparisons.
std::string Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text.Str();
}

}  // namespace

// Numbers in the taken list that are not present must make no difference: with ports 1, 3, 8 and
// 12 present and 3, 2, 200 and 255 taken, the offer is COM1, COM8, COM12. The last case leaves a
// single port to choose.
TEST(PortDlg, OffersThePresentPortsNotTakenInAscendingOrderAndPreselectsTheLowest) {
  const std::vector<int> present = PresentPorts();
  // The cases index the first two ports and remove some. With too few ports, an expected list
  // could become empty, and front() on it further down would be undefined.
  ASSERT_GE(present.size(), 4u) << "the test prefix lists several ports";
  struct Case {
    const char* name;
    std::vector<int> taken;
  } cases[] = {
      {"nothing taken", {}},
      {"the lowest taken", {present[0]}},
      {"absent and out-of-the-way numbers taken too", {present[1], 2, 200, 255}},
      {"all but the highest", std::vector<int>(present.begin(), present.end() - 1)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    // Walks the present ports in their ascending order, so comparing the two vectors checks the
    // order of the offer as well as its content.
    for (int port : present)
      if (std::find(c.taken.begin(), c.taken.end(), port) == c.taken.end()) expected.push_back(Label(port));
    CScriptedPortDlg dlg;
    dlg.m_TakenPorts = c.taken;
    std::vector<std::string> items;
    std::string selected;
    // The combo is gone once DoModal has returned, so its content is copied out while the dialog
    // still runs.
    dlg.scenario = [&](CScriptedPortDlg& d) {
      items = ComboItems(d.Combo());
      selected = ComboSelection(d.Combo());
    };
    // An unexpected box is answered and recorded instead of blocking DoModal, and then fails the
    // check for no texts.
    MessageBoxRecorder boxes;
    EXPECT_EQ(IDCANCEL, dlg.DoModal()) << c.name;
    EXPECT_EQ(expected, items) << c.name;
    EXPECT_EQ(expected.front(), selected) << c.name;
    EXPECT_TRUE(boxes.Texts().empty()) << c.name;
  }
}

// The member passes in a label and gets one back. Given "com8", the dialog selects the entry COM8,
// and after OK m_strCom holds "COM8", the spelling of the list and not that of the caller.
TEST(PortDlg, PreselectsTheGivenPortWithoutRegardToCaseAndOkReturnsTheSelectedLabel) {
  const std::vector<int> present = PresentPorts();
  ASSERT_GE(present.size(), 3u);
  const std::string lowest = Label(present[0]);
  // Not the first port, so that falling back to the lowest entry cannot pass for a match.
  const std::string third = Label(present[2]);
  std::string lowerThird = third;
  // The inner cast matters because tolower is undefined for a negative char.
  for (char& ch : lowerThird) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  struct Case {
    std::string given;
    std::string chosen;
  } cases[] = {
      {third, third},
      {lowerThird, third},
      {"COM255", lowest},  // no longer present: the first offered port
      {"", lowest},
  };
  for (const Case& c : cases) {
    CScriptedPortDlg dlg;
    dlg.m_strCom = c.given.c_str();
    // Folders that exist: OK asks nothing about them.
    dlg.m_strPath = "C:\\windows;C:\\windows\\system32";
    std::string shownPath;
    dlg.scenario = [&](CScriptedPortDlg& d) {
      shownPath = d.PathText();
      d.SendMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(IDOK, dlg.DoModal()) << c.given;
    EXPECT_EQ("C:\\windows;C:\\windows\\system32", shownPath) << c.given;
    EXPECT_EQ(c.chosen, dlg.m_strCom.Str()) << c.given;
    EXPECT_EQ("C:\\windows;C:\\windows\\system32", dlg.m_strPath.Str()) << c.given;
  }
}

// With no port present both messages come, in this order; with ports present but all taken, just
// the second. The caller's path text must survive the cancelled dialog.
TEST(PortDlg, ClosesCancelledWithItsMessagesWhenNoPortCanBeOffered) {
  struct Case {
    const char* name;
    bool noPortPresent;
    std::vector<std::string> messages;
  } cases[] = {
      {"no port present", true, {Text(IDS_NO_COM_PORTS), Text(IDS_NO_FREE_PORTS)}},
      {"every present port taken", false, {Text(IDS_NO_FREE_PORTS)}},
  };
  // Elsewhere both sides of a comparison come from Text(), which would agree even on a wrong
  // string. Comparing one with its literal wording guards against that.
  ASSERT_EQ("No COM ports found!", Text(IDS_NO_COM_PORTS));
  for (const Case& c : cases) {
    CScriptedPortDlg dlg;
    if (c.noPortPresent) {
      dlg.m_pfnEnumComPorts = &NoPorts;
    } else {
      // Leaves nothing to offer while the real enumeration still finds ports, which separates this
      // case from the one above.
      dlg.m_TakenPorts = PresentPorts();
    }
    dlg.m_strCom = "COM1";
    dlg.m_strPath = "C:\\in";
    MessageBoxRecorder boxes;
    EXPECT_EQ(IDCANCEL, dlg.DoModal()) << c.name;
    EXPECT_EQ(c.messages, boxes.Texts()) << c.name;
    // One error icon is expected for each message: the parentheses build a vector of that many
    // equal elements.
    EXPECT_EQ(std::vector<UINT>(c.messages.size(), MB_ICONERROR), boxes.Icons()) << c.name;
    EXPECT_EQ("C:\\in", dlg.m_strPath.Str()) << c.name;
  }
}

// Two OKs in one run: the first, on an empty field, is refused with a message; the second, on
// three blanks, closes the dialog with IDOK.
TEST(PortDlg, OkWithEmptyPathsIsRefusedWithTheFocusOnTheFieldAndBlanksPass) {
  CScriptedPortDlg dlg;
  HWND focusAfterRefusal = nullptr;
  HWND pathField = nullptr;
  std::vector<std::string> textsAfterRefusal;
  MessageBoxRecorder boxes;
  dlg.scenario = [&](CScriptedPortDlg& d) {
    pathField = d.GetDlgItem(IDC_PATH);
    // The focus starts away from the path field, so finding it there afterwards proves that the
    // refusal moved it.
    d.GetDlgItem(IDC_COM_COMBO).SetFocus();
    d.SendMessage(WM_COMMAND, IDOK);
    // SendMessage returns after the box has been answered, so this copy holds the first refusal
    // alone, apart from whatever the second OK might add.
    textsAfterRefusal = boxes.Texts();
    focusAfterRefusal = GetFocus();
    TypeText(d, IDC_PATH, "   ");
    d.SendMessage(WM_COMMAND, IDOK);
  };
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(std::vector<std::string>{Text(IDS_ENTER_PATH)}, textsAfterRefusal);
  EXPECT_EQ(pathField, focusAfterRefusal);
  EXPECT_EQ("   ", dlg.m_strPath.Str());  // taken as it stands: not trimmed
  EXPECT_EQ(1u, boxes.Texts().size());
}

// The dialog asks about the folders the workers will list: a folder and its pattern are one.
TEST(WatchedFolders, TheFoldersThatAreMissing) {
  testing_support::TempDir dir;
  const std::string here = dir.Path();  // ends with a backslash
  const std::string gone = dir / "gone";
  // A plain file shows that a name which exists is not enough: the path must be a folder to count
  // as present.
  ASSERT_TRUE(testing_support::WriteTextFile(dir / "a file", "x"));
  // Eight pieces go in and two names come out. The first and third exist; the missing folder
  // appears three times, once with a pattern, and is named once; the empty and the blank piece are
  // skipped; the file counts as missing. The result keeps the order of first appearance and ends
  // each name with a backslash.
  const std::string paths = here + ";" + gone + ";" + here + "*.txt;" + gone + "\\*.txt;;   ;" + (dir / "a file") + ";" + gone;
  EXPECT_EQ((std::vector<std::string>{gone + "\\", dir / "a file\\"}), MissingFolders(paths.c_str()));
  EXPECT_EQ(here, FirstExistingFolder((here + ";" + gone).c_str()));
  EXPECT_EQ(here, FirstExistingFolder((here + "*.txt").c_str()));
  // Just the first path is considered: the second one exists here, yet the answer is empty.
  EXPECT_EQ("", FirstExistingFolder((gone + ";" + here).c_str()));
  EXPECT_EQ("", FirstExistingFolder(""));
}

TEST(PortDlg, OkAsksWhetherToKeepEachFolderThatDoesNotExist) {
  testing_support::TempDir dir;
  const std::string here = dir.Path();
  const std::string gone = dir / "gone";
  struct Case {
    const char* name;
    std::string paths;
    int answer;                  // IDYES or IDNO for the question, 0 when none may come
    std::string named;           // the folder the question names
    INT_PTR result;              // IDCANCEL: the dialog stayed open until the scenario ended
  } cases[] = {
      {"existing folder and pattern: no question", here + ";" + here + "*.txt", 0, "", IDOK},
      {"a missing folder kept", here + ";" + gone, IDYES, gone + "\\", IDOK},
      {"a missing folder not kept", gone, IDNO, gone + "\\", IDCANCEL},
      {"a pattern in a missing folder", gone + "\\*.txt", IDNO, gone + "\\", IDCANCEL},
  };
  for (const Case& c : cases) {
    CScriptedPortDlg dlg;
    std::vector<std::string> questions;
    HWND focus = nullptr, pathField = nullptr;
    dlg.scenario = [&](CScriptedPortDlg& d) {
      pathField = d.GetDlgItem(IDC_PATH);
      TypeText(d, IDC_PATH, c.paths.c_str());
      // Moved off the path field so that the check after a "No" can tell that the dialog put the
      // focus back.
      d.GetDlgItem(IDC_COM_COMBO).SetFocus();
      // The actor must be watching before OK is sent, because the question blocks SendMessage
      // until it is answered. The last argument is long where a question is due and short where
      // none is, so that the quiet case does not hold up the run.
      WindowActor answer(AppTitle(), [&](HWND box) {
        questions.push_back(testing_support::MessageBoxText(box));
        // Where no question is due, an unexpected one is still answered, with No, so that the test
        // fails instead of hanging.
        PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(c.answer ? c.answer : IDNO), 0);
      }, c.answer ? 15000 : 500);
      d.SendMessage(WM_COMMAND, IDOK);
      focus = GetFocus();
    };
    EXPECT_EQ(c.result, dlg.DoModal()) << c.name;
    if (c.answer) {
      ASSERT_EQ(1u, questions.size()) << c.name;
      EXPECT_NE(std::string::npos, questions[0].find(Text(IDS_FOLDERS_MISSING))) << c.name;
      // The line breaks on both sides require the folder to stand on a line of its own; a longer
      // path that merely contains it does not match.
      EXPECT_NE(std::string::npos, questions[0].find("\r\n" + c.named + "\r\n")) << c.name << questions[0];
      EXPECT_NE(std::string::npos, questions[0].find(Text(IDS_KEEP_FOLDERS))) << c.name;
    } else {
      EXPECT_TRUE(questions.empty()) << c.name;
    }
    if (c.result == IDCANCEL) {
      EXPECT_EQ(pathField, focus) << c.name << ": back to the field";
    }
  }
}

// The real ChooseFolder, with the browser's run recorded instead of shown.
class CBrowserOwnerPortDlg : public CScriptedPortDlg {
 public:
  HWND owner = nullptr;
  std::string initial;
  int runs = 0;

 protected:
  // Steps over the scripted override to the real method, which then reaches the RunFolderBrowser
  // below.
  bool ChooseFolder(CString& folder) override { return CPortDlg::ChooseFolder(folder); }
  // Notes what the browser was set up with and reports a cancel, so no shell window opens and the
  // path field is not changed.
  INT_PTR RunFolderBrowser(CFolderBrowser& browser) override {
    ++runs;
    owner = browser.GetOwner();
    initial = browser.GetInitialFolder().Str();
    return IDCANCEL;
  }
};

// Each typed text is tried with both buttons. A pattern is dropped from the starting folder, and
// when the first path is missing the browser gets no starting folder, even if a later path exists.
TEST(PortDlg, TheFolderBrowserIsOwnedByTheDialogAndOpensAtTheFirstPathWhenItExists) {
  testing_support::TempDir dir;
  const std::string here = dir.Path();
  const struct {
    std::string typed;
    std::string initial;
  } cases[] = {
      {here + ";C:\\other", here}, {here + "*.txt", here}, {dir / "gone" + ";" + here, ""}, {"", ""},
  };
  for (const auto& c : cases) {
    for (const int button : {IDC_BROWSE_FOLDER, IDC_ADD_FOLDER}) {
      CBrowserOwnerPortDlg dlg;
      HWND self = nullptr;
      dlg.scenario = [&](CScriptedPortDlg& d) {
        // Taken while the dialog runs; the handle is no longer available after DoModal.
        self = d.GetSafeHwnd();
        TypeText(d, IDC_PATH, c.typed.c_str());
        Click(d, button);
      };
      dlg.DoModal();
      EXPECT_EQ(1, dlg.runs) << c.typed;
      EXPECT_EQ(self, dlg.owner) << c.typed;
      EXPECT_EQ(c.initial, dlg.initial) << c.typed;
    }
  }
}

// The separator is added whenever the field has text, without looking at its end: "C:\\in;" plus
// "D:\\out" gives "C:\\in;;D:\\out". MissingFolders passes over the empty piece.
TEST(PortDlg, PlusAppendsTheChosenFolderAfterASemicolonAndDotsReplaceEveryPath) {
  struct Case {
    const char* name;
    int button;
    const char* typed;   // the field's text when the button is clicked
    const char* folder;  // "" : the browse is cancelled
    const char* result;
  } cases[] = {
      {"+ on an empty field", IDC_ADD_FOLDER, "", "D:\\out", "D:\\out"},
      {"+ after a typed path", IDC_ADD_FOLDER, "C:\\in", "D:\\out", "C:\\in;D:\\out"},
      {"+ keeps what is there, separator and all", IDC_ADD_FOLDER, "C:\\in;", "D:\\out", "C:\\in;;D:\\out"},
      {"+ cancelled", IDC_ADD_FOLDER, "C:\\in", "", "C:\\in"},
      {"... on several paths", IDC_BROWSE_FOLDER, "C:\\in;C:\\x\\*.txt", "D:\\out", "D:\\out"},
      {"... cancelled", IDC_BROWSE_FOLDER, "C:\\in;C:\\x", "", "C:\\in;C:\\x"},
  };
  for (const Case& c : cases) {
    CScriptedPortDlg dlg;
    // Differs from the typed text, so a button that worked from the member instead of the field
    // would show up in the result.
    dlg.m_strPath = "stale member text";
    dlg.folders = {c.folder};
    std::string field;
    dlg.scenario = [&](CScriptedPortDlg& d) {
      TypeText(d, IDC_PATH, c.typed);
      Click(d, c.button);
      field = d.PathText();
      d.SendMessage(WM_COMMAND, IDOK);
    };
    // OK may ask about folders that do not exist on the test machine. The recorder answers such a
    // box; otherwise DoModal would wait for a user.
    MessageBoxRecorder boxes;
    dlg.DoModal();
    EXPECT_EQ(c.result, field) << c.name;
    EXPECT_TRUE(dlg.folders.empty()) << c.name << ": the button asks for a folder once";
    if (*c.result) {
      EXPECT_EQ(c.result, dlg.m_strPath.Str()) << c.name;
    }
  }
}

TEST(PortDlg, PathsTextNeverPassesTheLimitThatTheJobTableReadsBack) {
  // Leaves nine characters below the limit of 2599: one for the separator and eight for a folder.
  const std::string fill(2590, 'p');
  struct Case {
    const char* name;
    std::string folder;
    bool appended;
  } cases[] = {
      {"exactly 2599 with the separator", "C:\\abcde", true},         // 2590 + 1 + 8
      {"one character over", "C:\\abcdef", false},                    // 2590 + 1 + 9
      {"a folder of full length", "C:\\" + std::string(250, 'f'), false},
  };
  for (const Case& c : cases) {
    CScriptedPortDlg dlg;
    dlg.folders = {c.folder};
    LRESULT limit = 0;
    size_t typedLength = 0;
    std::string field;
    dlg.scenario = [&](CScriptedPortDlg& d) {
      limit = d.GetDlgItem(IDC_PATH).SendMessage(EM_GETLIMITTEXT);
      // Goes through the control, so the field's own limit cuts 3000 characters down to 2599. The
      // next TypeText replaces that text completely.
      TypeText(d, IDC_PATH, std::string(3000, 'x').c_str());
      typedLength = d.PathText().size();
      TypeText(d, IDC_PATH, fill.c_str());
      Click(d, IDC_ADD_FOLDER);
      field = d.PathText();
    };
    MessageBoxRecorder boxes;
    dlg.DoModal();
    EXPECT_EQ(2599, limit) << c.name;
    EXPECT_EQ(2599u, typedLength) << c.name << ": the field refuses more";
    if (c.appended) {
      EXPECT_EQ(fill + ";" + c.folder, field) << c.name;
      EXPECT_EQ(2599u, field.size()) << c.name;
      EXPECT_TRUE(boxes.Texts().empty()) << c.name;
    } else {
      // A folder that does not fit is refused whole and not cut to size: neither it nor its
      // separator is left in the field, and one message says so.
      EXPECT_EQ(fill, field) << c.name;
      EXPECT_EQ(std::vector<std::string>{Text(IDS_PATHS_TOO_LONG)}, boxes.Texts()) << c.name;
    }
  }
}
