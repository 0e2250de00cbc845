// The job table's store: loading present ports' jobs and the apply rule for "path", on real files.
#include "settings/job_table_store.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "settings/settings_values.h"
#include "support/test_support.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Tests loading and storing of the job table against real settings files. Present turns a list of
// port numbers into the presence flags both operations take, and Describe flattens the loaded rows
// into one string, so that labels, paths and order are compared at once. After a store, the tests
// mostly compare the whole file text, which also reveals lines that were added, lost or moved.
PortPresence Present(std::initializer_list<int> ports) {
  // The braces clear every flag, so only the listed ports count as present.
  PortPresence present{};
  for (const int port : ports) present[port] = 1;
  return present;
}

// One row with label COM2 and path C:\two gives "COM2=C:\two;", and an empty table gives an empty
// string.
std::string Describe(const std::vector<JobRow>& rows) {
  std::string text;
  for (const JobRow& row : rows) text += row.label + "=" + row.paths + ";";
  return text;
}

TEST(JobTableStore, LoadsOnlyPresentPortsWithAPath) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir / "server.ini",
                            "[COM10]\r\npath=C:\\ten\r\n[COM2]\r\npath=C:\\two;D:\\*.txt\r\n[COM3]\r\npath=\r\nserial=3\r\n"
                            "[COM5]\r\npath=C:\\five\r\n[com255]\r\npath=C:\\last\r\n[COM0]\r\npath=C:\\zero\r\n"));
  const CIniFile ini((dir / "server.ini").c_str());
  // Rows come in port order, not file order, so COM2 precedes COM10. COM1 has no section, COM3 has
  // an empty path and COM5 is not present, so none gives a row; neither does port 0, though its
  // flag is set and its section has a path. The section [com255] is found despite its case and
  // labelled COM255.
  EXPECT_EQ("COM2=C:\\two;D:\\*.txt;COM10=C:\\ten;COM255=C:\\last;",
            Describe(LoadJobTable(ini, Present({0, 1, 2, 3, 10, 255}))));
  EXPECT_EQ("", Describe(LoadJobTable(ini, Present({}))));
}

TEST(JobTableStore, RowsInListOrderThenEmptyPathsForPresentPortsWithoutRow) {
  TempDir dir;
  const CIniFile ini((dir / "server.ini").c_str());
  const std::vector<JobRow> rows = {{"COM1", "C:\\one"}, {"COM10", "C:\\ten"}, {"COM2", "C:\\two"}};
  // COM1 is written though it is not present, because it has a row. Ports 2 and 10 are covered by
  // rows, which leaves 4 and 200 to receive an empty path, in ascending order after the rows.
  ASSERT_TRUE(StoreJobTable(ini, rows, Present({2, 4, 10, 200})).Succeeded());
  EXPECT_EQ(
      "[COM1]\r\npath=C:\\one\r\n[COM10]\r\npath=C:\\ten\r\n[COM2]\r\npath=C:\\two\r\n"
      "[COM4]\r\npath=\r\n[COM200]\r\npath=\r\n",
      ReadTextFile(dir / "server.ini"));
}

// COM7 has a job at start, is unplugged, its row is deleted, then the pages are applied.
TEST(JobTableStore, AbsentPortKeepsItsJobUntilItIsBack) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir / "server.ini", "[COM7]\r\npath=C:\\seven\r\nserial=777\r\n"));
  const CIniFile ini((dir / "server.ini").c_str());
  ASSERT_EQ("COM7=C:\\seven;", Describe(LoadJobTable(ini, Present({1, 7}))));

  // Only port 1 is flagged, so the missing row for COM7 does not empty its path. Absence from the
  // table counts as a deletion only for a present port.
  ASSERT_TRUE(StoreJobTable(ini, {}, Present({1})).Succeeded());
  EXPECT_EQ("C:\\seven", ReadPortPaths(ini, 7));
  EXPECT_EQ("777", ReadPortSerial(ini, 7));
  EXPECT_EQ("COM7=C:\\seven;", Describe(LoadJobTable(ini, Present({1, 7}))));
}

TEST(JobTableStore, DeletedJobOfPresentPortKeepsSectionAndSerial) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir / "server.ini", "[COM3]\r\npath=C:\\three\r\nserial=ECR-33\r\n"));
  const CIniFile ini((dir / "server.ini").c_str());
  // No row for a present port empties its path. The key stays with no value, the serial is
  // untouched, and the next load skips the port.
  ASSERT_TRUE(StoreJobTable(ini, {}, Present({3})).Succeeded());
  EXPECT_EQ("[COM3]\r\npath=\r\nserial=ECR-33\r\n", ReadTextFile(dir / "server.ini"));
  EXPECT_EQ("", Describe(LoadJobTable(ini, Present({3}))));
}

TEST(JobTableStore, LongPathsTextIsWrittenWholeAndReadBackCut) {
  TempDir dir;
  const CIniFile ini((dir / "server.ini").c_str());
  // Each piece carries the length reached so far (Shop0, then Shop18), so the text does not simply
  // repeat and a cut or shift in the wrong place shows. The resize then makes it exactly 3000
  // characters.
  std::string paths;
  while (paths.size() < 3000) paths += "C:\\Receipts\\Shop" + std::to_string(paths.size()) + ";";
  paths.resize(3000);
  ASSERT_TRUE(StoreJobTable(ini, {{"COM8", paths}}, Present({8})).Succeeded());
  EXPECT_EQ("[COM8]\r\npath=" + paths + "\r\n", ReadTextFile(dir / "server.ini"));
  const std::vector<JobRow> rows = LoadJobTable(ini, Present({8}));
  ASSERT_EQ(1u, rows.size());
  // Storing has no such limit: all 3000 characters are in the file, and only the read stops at
  // 2599.
  EXPECT_EQ(paths.substr(0, 2599), rows[0].paths);
}

// Labels the Setup page never makes: written as given, clearing no flag outside the table. A
// text that is no label ("com5") clears no flag either, so the present port's empty path follows
// it into the same section, names being matched without regard to case.
TEST(JobTableStore, OddLabelsAreWrittenAndClearOnlyTheirOwnFlag) {
  TempDir dir;
  const CIniFile ini((dir / "server.ini").c_str());
  const std::vector<JobRow> rows = {{"COM300", "C:\\x"}, {"COM-1", "C:\\y"}, {"com5", "C:\\z"}};
  ASSERT_TRUE(StoreJobTable(ini, rows, Present({5})).Succeeded());
  // C:\z went into [com5] first, and the empty path for COM5 then replaced it.
  EXPECT_EQ("[COM300]\r\npath=C:\\x\r\n[COM-1]\r\npath=C:\\y\r\n[com5]\r\npath=\r\n",
            ReadTextFile(dir / "server.ini"));
}

TEST(JobTableStore, FailedStoreIsReportedWithFileAndError) {
  TempDir dir;
  const std::string missing = dir / "missing\\server.ini";
  const ApplyResult failed = StoreJobTable(CIniFile(missing.c_str()), {{"COM1", "C:\\one"}}, Present({3}));
  EXPECT_FALSE(failed.Succeeded());
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), failed.Error());
  EXPECT_EQ(missing, failed.FailedFile());

  ASSERT_TRUE(WriteTextFile(dir / "server.ini", "[COM1]\r\npath=old\r\n"));
  const HANDLE holder = CreateFileA((dir / "server.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  // The store has two writes to make, the row for COM1 and an empty path for COM2. Neither may
  // leave a trace in the held file.
  const ApplyResult held = StoreJobTable(CIniFile((dir / "server.ini").c_str()), {{"COM1", "new"}}, Present({1, 2}));
  // Closed before the checks because the file is read again below. The result carries its own
  // error code, so this call cannot disturb it.
  CloseHandle(holder);
  EXPECT_FALSE(held.Succeeded());
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), held.Error());
  EXPECT_EQ(dir / "server.ini", held.FailedFile());
  EXPECT_EQ("[COM1]\r\npath=old\r\n", ReadTextFile(dir / "server.ini"));
}

}  // namespace
