// The packaged FiscalServer.example.ini, read as the server would read it as FiscalServer.ini.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/package_files.h"
#include "settings/com_ports.h"
#include "settings/ini_file.h"
#include "settings/job_table_store.h"
#include "settings/settings_values.h"

namespace {

std::string ExampleIni() { return package_files::UnpackedDir() + "FiscalServer.example.ini"; }

// Every port flagged present, so the jobs do not depend on this machine's ports.
PortPresence AllPorts() {
  PortPresence present{};
  for (int port = kFirstPort; port <= kLastPort; ++port) present[port] = 1;
  return present;
}

// Two tills: COM1 with one folder, COM3 with a folder and a pattern.
TEST(PackageExampleSettings, DescribeTheJobsOfTwoTills) {
  const CIniFile ini(ExampleIni().c_str());
  const std::vector<JobRow> rows = LoadJobTable(ini, AllPorts());
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("COM1", rows[0].label);
  EXPECT_EQ("C:\\Shop\\Till1\\Receipts", rows[0].paths);
  EXPECT_EQ("COM3", rows[1].label);
  EXPECT_EQ("C:\\Shop\\Till2\\Receipts;C:\\Shop\\Returns\\*.txt", rows[1].paths);
}

TEST(PackageExampleSettings, GiveEachTillsPrinterItsSerialNumber) {
  const CIniFile ini(ExampleIni().c_str());
  const struct {
    int port;
    const char* serial;
  } cases[] = {{1, "12345678"}, {3, "87654321"}, {2, "0"}};
  for (const auto& c : cases) EXPECT_EQ(c.serial, ReadPortSerial(ini, c.port)) << "COM" << c.port;
}

// Both options are on, unlike their defaults, so a key the file did not reach would show.
TEST(PackageExampleSettings, SwitchOnTheBalloonAndTheLogFile) {
  const CIniFile ini(ExampleIni().c_str());
  EXPECT_TRUE(ReadBalloon(ini));
  EXPECT_TRUE(ReadUseLogFile(ini));
  EXPECT_EQ("C:\\FiscalServer\\FiscalServer.log", ReadLogFile(ini));
}

}  // namespace
