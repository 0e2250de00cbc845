// Port labels, and the serial ports the test prefix has, found in the system's device list.
#include "settings/com_ports.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>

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
  PortPresence present;
  present.fill(7);
  const int count = EnumComPorts(present);
  ExpectTestPrefixPorts(present, count);
}

// A port that another handle holds without sharing is still listed: discovery opens no port.
TEST(ComPorts, PortHeldByAnotherHandleIsPresent) {
  const HANDLE holder = CreateFileA("\\\\.\\COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  PortPresence present;
  EnumComPorts(present);
  CloseHandle(holder);
  EXPECT_EQ(1, present[3]);
}

TEST(ComPorts, SmallTableCountsEveryPortAndFlagsOnlyWithin) {
  PortPresence full;
  const int all = EnumComPorts(full);
  unsigned char table[10];
  std::fill(std::begin(table), std::end(table), 9);
  EXPECT_EQ(all, EnumComPorts(table, 9));
  EXPECT_EQ(9, table[9]) << "wrote past nSize";
  for (int port = 0; port < 9; ++port) EXPECT_EQ(full[port], table[port]) << port;
  EXPECT_EQ(all, EnumComPorts(nullptr, 0));
}

}  // namespace
