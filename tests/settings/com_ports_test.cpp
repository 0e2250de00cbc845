// Port labels, and the serial ports the test prefix has, found by the running system's way.
#include "settings/com_ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>

#include "settings/com_port_discovery.h"

namespace {

TEST(ComPorts, ParseComNumberReadsLabelsOnly) {
  const struct {
    const char* text;
    int port;
  } cases[] = {
      {"COM7", 7},     {"COM255", 255},    {"COM12x", 12},  {"com7", 0},      {"COM", 0},
      {"", 0},         {nullptr, 0},       {"COM 7", 7},    {"COM\t9", 9},    {"COM-3", -3},
      {"COM+4", 4},    {"COM+", 0},        {"COMx", 0},     {" COM7", 0},     {"CO", 0},
      {"COM007", 7},   {"COM256", 256},    {"Com7", 0},     {"COM1;COM2", 1}, {"COM99999999999", INT_MAX},
      {"COM-99999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(c.port, ParseComNumber(c.text));
  }
}

TEST(ComPorts, LabelsRoundTrip) {
  for (int port = kFirstPort; port <= kLastPort; ++port) {
    ASSERT_EQ(port, ParseComNumber(PortLabel(port).c_str()));
  }
  EXPECT_EQ("COM12", PortLabel(12));
}

// The test prefix maps COM1, COM3, COM8 and COM12 to /dev/null; Wine may add ports of its own.
void ExpectTestPrefixPorts(const PortPresence& present, int count) {
  for (const int port : {1, 3, 8, 12}) EXPECT_EQ(1, present[port]) << "COM" << port;
  for (const int port : {4, 5, 6, 7, 9, 10, 11, 200, 255}) EXPECT_EQ(0, present[port]) << "COM" << port;
  EXPECT_EQ(0, present[0]);
  EXPECT_EQ(count, std::accumulate(present.begin(), present.end(), 0));
}

TEST(ComPorts, RunningSystemListsTheTestPorts) {
  ASSERT_EQ(PortDiscovery::kDeviceList, CurrentDiscovery()) << "Wine reports an NT-family system";
  PortPresence present;
  present.fill(7);
  const int count = EnumComPorts(present);
  ExpectTestPrefixPorts(present, count);
}

TEST(ComPorts, ProbingFindsTheTestPorts) {
  PortPresence present;
  present.fill(7);
  const int count = EnumComPortsBy(PortDiscovery::kProbing, present.data(), kPortTableSize);
  ExpectTestPrefixPorts(present, count);
}

// Another handle holding a port without sharing: Windows refuses the probe with
// ERROR_ACCESS_DENIED, Wine opens the device again; present either way.
TEST(ComPorts, PortHeldByAnotherHandleIsPresent) {
  const HANDLE holder = CreateFileA("\\\\.\\COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  const DWORD probe = OpenPortProbe(3);
  PortPresence present;
  EnumComPortsBy(PortDiscovery::kProbing, present.data(), kPortTableSize);
  CloseHandle(holder);
  EXPECT_TRUE(probe == ERROR_SUCCESS || probe == ERROR_ACCESS_DENIED) << probe;
  EXPECT_EQ(1, present[3]);
}

TEST(ComPorts, MissingPortProbeSaysFileNotFound) {
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), OpenPortProbe(1));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), OpenPortProbe(4));
}

TEST(ComPorts, SmallTableCountsEveryPortAndFlagsOnlyWithin) {
  for (const PortDiscovery way : {PortDiscovery::kDeviceList, PortDiscovery::kProbing}) {
    SCOPED_TRACE(way == PortDiscovery::kDeviceList ? "device list" : "probing");
    PortPresence full;
    const int all = EnumComPortsBy(way, full.data(), kPortTableSize);
    unsigned char table[10];
    std::fill(std::begin(table), std::end(table), 9);
    EXPECT_EQ(all, EnumComPortsBy(way, table, 9));
    EXPECT_EQ(9, table[9]) << "wrote past nSize";
    for (int port = 0; port < 9; ++port) EXPECT_EQ(full[port], table[port]) << port;
    EXPECT_EQ(all, EnumComPortsBy(way, nullptr, 0));
  }
}

}  // namespace
