// Settings that cannot be saved: one error box per Apply, naming each file and the system's reason.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "pages_fixture.h"
#include "res/resource.h"
#include "ui/log_page.h"
#include "ui/setup_page.h"
#include "ui/ui_globals.h"

using namespace pages_tests;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

namespace {

// Fetches the text that the error box should quote. IGNORE_INSERTS is needed because no arguments
// are supplied for placeholders. System messages end with a line break, which is removed here. If
// the call fails, the zeroed buffer yields an empty string.
std::string SystemReason(DWORD error) {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof(text),
                 nullptr);
  std::string reason(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason;
}

// Another program holding a file open without sharing it: every write to it fails. (A read-only
// attribute does not stop a process that runs as root under Wine.)
class HeldOpen {
 public:
  // Share mode 0 makes later opens of the file fail with a sharing violation until this handle is
  // closed. OPEN_EXISTING means that a missing file is not created; Held() then returns false.
  explicit HeldOpen(const std::string& path)
      : m_file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  }
  // The object owns its handle; a copy would close it a second time.
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

  bool Held() const { return m_file != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_file;
};

}  // namespace

// Each case changes the options, presses Apply and then compares three things: the boxes shown,
// the content of the files and the globals. A failed write must not keep a setting from taking
// effect.
TEST(SaveFailures, SettingsThatCannotBeWrittenAreSaidOncePerApplyWhileTheyStayInForce) {
  struct Case {
    const char* name;
    bool serverHeld;    // the server's file held open by another program
    bool senderFolder;  // a folder where the sender's file should be
    bool withLogPage;
  } cases[] = {
      {"every write succeeds", false, false, true},
      {"server file held open, both pages", true, false, true},
      {"a folder in place of the sender's file", false, true, true},
      {"both files fail: still one box", true, true, true},
      {"server file held open, Setup page alone", true, false, false},
  };
  const std::string serverReason = SystemReason(ERROR_SHARING_VIOLATION);
  const std::string senderReason = SystemReason(ERROR_ACCESS_DENIED);
  // With an empty reason, the searches below would match on the path alone and prove nothing about
  // the quoted error.
  ASSERT_FALSE(serverReason.empty());
  ASSERT_FALSE(senderReason.empty());
  for (const Case& c : cases) {
    SettingsFiles files;
    // Both options start as 0, the opposite of what the scenario sets, so a write that got through
    // would change the text.
    const std::string serverBefore = "[setup]\r\nballon=0\r\n[log]\r\nuse=0\r\n";
    ASSERT_TRUE(WriteTextFile(files.serverPath, serverBefore));
    if (c.senderFolder) {
      // A file cannot be opened for writing where a folder has its name; the system reports access
      // denied, not a sharing violation.
      ASSERT_TRUE(CreateDirectoryA(files.senderPath.c_str(), nullptr));
    }

    CTest setup(0);
    setup.BindSettings(files.ini, files.senderPath.c_str());
    CLog log(0);
    log.BindSettings(files.ini);
    // Reset for each case, so that the values checked at the end come from this Apply and not from
    // the case before.
    g_bBalloon = 0;
    g_strLogFile.Empty();
    MessageBoxRecorder boxes;
    auto scenario = [&](CPagesSheet& sheet) {
      // BM_SETCHECK changes the box without sending BN_CLICKED, so no click handler runs here.
      setup.GetDlgItem(IDC_BALLOON).SendMessage(BM_SETCHECK, BST_CHECKED);
      if (c.withLogPage) {
        log.GetDlgItem(IDC_USE_LOG_FILE).SendMessage(BM_SETCHECK, BST_CHECKED);
        log.GetDlgItem(IDC_LOG_FILE).SetWindowText("C:\\logs\\server.log");
      }
      // Taken after the pages have loaded, since the hold would block their reading too. It is
      // released when the scenario returns, before the file is read back below.
      std::unique_ptr<HeldOpen> held;
      if (c.serverHeld) {
        held = std::make_unique<HeldOpen>(files.serverPath);
        ASSERT_TRUE(held->Held());
      }
      sheet.PressApply();
    };
    if (c.withLogPage) {
      ASSERT_TRUE(RunSheet({&setup, &log}, scenario));
    } else {
      ASSERT_TRUE(RunSheet({&setup}, scenario));
    }

    const std::vector<std::string> texts = boxes.Texts();
    if (!c.serverHeld && !c.senderFolder) {
      EXPECT_TRUE(texts.empty()) << c.name;
      EXPECT_EQ("1", files.ServerValue("setup", "ballon")) << c.name;
      continue;
    }
    ASSERT_EQ(1u, texts.size()) << c.name;
    CString heading;
    heading.LoadString(IDS_SAVE_FAILED);
    EXPECT_EQ(0u, texts[0].find(heading.Str())) << c.name << "\n" << texts[0];
    // Compared as an equivalence: a file is named with its reason exactly when its write was made
    // to fail, so a file that was saved must not be listed.
    EXPECT_EQ(c.serverHeld, texts[0].find(files.serverPath + "\r\n" + serverReason) != std::string::npos)
        << c.name << "\n" << texts[0];
    EXPECT_EQ(c.senderFolder, texts[0].find(files.senderPath + "\r\n" + senderReason) != std::string::npos)
        << c.name << "\n" << texts[0];
    EXPECT_EQ(std::vector<UINT>{MB_ICONERROR}, boxes.Icons()) << c.name;
    if (c.serverHeld) {
      EXPECT_EQ(serverBefore, ReadTextFile(files.serverPath)) << c.name << ": nothing reached the file";
    }
    // The settings are in force all the same.
    EXPECT_EQ(1, g_bBalloon) << c.name;
    // Without the Log page in the sheet nothing sets the log file, so the global stays empty.
    EXPECT_EQ(c.withLogPage ? "C:\\logs\\server.log" : "", g_strLogFile.Str()) << c.name;
  }
  // These globals outlive the test and would otherwise carry over into the next one in the same
  // process.
  g_bBalloon = 0;
  g_strLogFile.Empty();
}
