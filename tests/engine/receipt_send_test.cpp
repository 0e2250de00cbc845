// Sending one receipt: a file still being written waits, a path that does not fit is said once,
// and a journal that cannot be written is said at once while the receipt is sent all the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/scoped_handle.h"
#include "engine/dispatch_fixture.h"
#include "engine/engine_globals.h"

using namespace engine_test;
using namespace testing_support;

namespace {

using ReceiptSend = DispatchFixture;

bool g_diskFull = false;

// A disk that is full while g_diskFull is set.
BOOL WINAPI WriteUnlessFull(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (!g_diskFull) return WriteFile(file, data, size, written, overlapped);
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

}  // namespace

TEST_F(ReceiptSend, AFileStillBeingWrittenIsSkippedSilentlyThenSentOnce) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  {
    CHeldFile writer(m_in / "a.txt");
    ASSERT_TRUE(writer.IsHeld());
    Pass(m_in.Path());
    Pass(m_in.Path());
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ("", m_view.Text());
    EXPECT_TRUE(FileExists(m_in / "a.txt"));
  }
  Pass(m_in.Path());
  Pass(m_in.Path());
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), SentNames());
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "done"));
}

// The look before a send keeps writers out, not readers: a file that another program only reads
// is sent and filed. The same holds the other way round: a receipt's own sender can open it while
// another worker's pass looks at it (a Start during a handed-over print).
TEST_F(ReceiptSend, AFileThatIsOnlyBeingReadIsSentAndFiled) {
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  {
    // Opened as the sender opens its input.
    const CHandle reader(CreateFileA((m_in / "a.txt").c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    Pass(m_in.Path());
  }
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), SentNames());
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "done"));
}

// Paths that do not fit the rooms the sender and the filing use: one red line per run, the file
// stays, and the files beside it go on as usual.
TEST_F(ReceiptSend, OverLongPathsAreNotSentAndSaidOncePerRun) {
  const size_t base = m_in.Path().size();
  ASSERT_LT(base, 200u);
  struct LongCase {
    const char* what;
    size_t fullLength;
  };
  const LongCase cases[] = {
      {"command line would not fit", 230},
      {"target in error\\ would not fit", 257},
  };
  std::vector<std::string> expectedLines;
  for (const LongCase& c : cases) {
    const std::string name = std::string(c.fullLength - base - 4, 'n') + ".txt";
    ASSERT_TRUE(WriteTextFile(m_in / name, ReceiptText())) << c.what;
    expectedLines.push_back("COM3 red Path too long, file not sent: \"" + (m_in / name) + "\"");
  }
  ASSERT_TRUE(WriteTextFile(m_in / "short.txt", ReceiptText()));

  Pass(m_in.Path());
  Pass(m_in.Path());

  EXPECT_EQ((std::vector<std::string>{"short.txt"}), SentNames());
  std::vector<std::string> tooLong;
  for (const std::string& line : m_view.Lines()) {
    if (line.find("Path too long") != std::string::npos) tooLong.push_back(line);
  }
  std::sort(tooLong.begin(), tooLong.end());
  std::sort(expectedLines.begin(), expectedLines.end());
  EXPECT_EQ(expectedLines, tooLong);
  EXPECT_EQ(2u, ListFiles(m_in.Path()).size());

  // A new run (a new worker) says it again, once.
  CWorkerState nextRun(m_hStop.Get(), m_ledger);
  Pass(m_in.Path(), nextRun);
  Pass(m_in.Path(), nextRun);
  EXPECT_EQ(2 * expectedLines.size() + 2, m_view.Lines().size());
}

// The journal's protection lost in the middle of a run (a full disk) is said at once, in red and
// as a balloon, and again when it is back; the receipts are sent meanwhile.
TEST_F(ReceiptSend, AJournalThatCannotBeWrittenMidRunIsSaidAtOnceAndWhenItIsBack) {
  ASSERT_EQ(JournalOpening::kOpen, m_ledger.OpenJournal().opening);
  m_ledger.SetJournalWriteFunction(&WriteUnlessFull);
  g_diskFull = true;
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  ASSERT_TRUE(WriteTextFile(m_in / "b.txt", ReceiptText()));
  Pass(m_in.Path(), 3, true);
  g_diskFull = false;
  ASSERT_TRUE(WriteTextFile(m_in / "c.txt", ReceiptText()));
  Pass(m_in.Path(), 3, true);
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.txt"}), ListFiles(m_in / "done"));
  std::string full = SystemText(ERROR_DISK_FULL);
  const std::string failed = "Cannot write the receipt journal \"" + (m_senderDir / "server.journal") +
                             "\", sending goes on without it: " + full;
  full.resize(full.size() - 2);
  const auto lines = m_view.Lines();
  const std::string red = "COM3 red " + failed.substr(0, failed.size() - 2);
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), red)) << ::testing::PrintToString(lines);
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(),
                          "COM3 navy The receipt journal \"" + (m_senderDir / "server.journal") + "\" can be written again"));
  EXPECT_EQ((std::vector<std::string>{"Balloon 2 12 " + std::string(server_window::kAppTitle) + "|" + failed}),
            m_tray.Balloons());
}

// A file another program holds open for long (a leaked handle, a preview pane) is said once, with
// its balloon, and again when it is taken after all.
TEST_F(ReceiptSend, AFileHeldOpenTooLongIsSaidOnceAndWhenItIsTaken) {
  m_state.looks.SetHeldTooLongMs(300);
  ASSERT_TRUE(WriteTextFile(m_in / "a.txt", ReceiptText()));
  const std::string held = "COM3 red File \"" + (m_in / "a.txt") +
                           "\" has been held open by another program for more than a minute; it is sent once that "
                           "program lets it go";
  {
    CHeldFile writer(m_in / "a.txt");
    ASSERT_TRUE(writer.IsHeld());
    Pass(m_in.Path(), 3, true);
    EXPECT_TRUE(m_view.Lines().empty());
    Sleep(400);
    Pass(m_in.Path(), 3, true);
    Pass(m_in.Path(), 3, true);
    EXPECT_EQ(std::vector<std::string>{held}, m_view.Lines());
    EXPECT_EQ(1u, m_tray.Balloons().size());
  }
  Pass(m_in.Path(), 3, true);
  EXPECT_EQ((std::vector<std::string>{"a.txt"}), ListFiles(m_in / "done"));
  const auto lines = m_view.Lines();
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("COM3 navy File \"" + (m_in / "a.txt") + "\" can be read again and is sent now", lines[1]);
}

// A sender that runs for long (a dialog of its own behind a till that stays on top) is said once,
// with its balloon, and waited for all the same.
TEST_F(ReceiptSend, ASenderRunningForLongIsSaidOnce) {
  m_state.nLongSenderMs = 300;
  ASSERT_TRUE(WriteTextFile(m_in / "slow.txt", ReceiptText(0, 1200)));
  Pass(m_in.Path(), 3, true);
  const std::string line = "vintrawin.exe has been running for more than 5 minutes on \"" + (m_in / "slow.txt") +
                           "\": look at the printer and at the sender's window";
  EXPECT_EQ((std::vector<std::string>{"COM3 black Sending file: \"" + (m_in / "slow.txt") + "\"", "COM3 red " + line,
                                      "COM3 green File successfully sent!"}),
            m_view.Lines());
  EXPECT_EQ((std::vector<std::string>{"Balloon 2 12 " + std::string(server_window::kAppTitle) + "|" + line + "\r\n"}),
            m_tray.Balloons());
  EXPECT_EQ((std::vector<std::string>{"slow.txt"}), ListFiles(m_in / "done"));
}
