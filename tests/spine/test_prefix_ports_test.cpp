// The test prefix lists the serial ports the tests rely on.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

// Reads the system's whole device list and checks that four serial ports are in it.
TEST(TestPrefix, DeviceListHasTheTestSerialPorts) {
  std::vector<char> names(1 << 16);
  const DWORD got = QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()));
  ASSERT_GT(got, 0u) << "QueryDosDeviceA failed: " << GetLastError();
  std::set<std::string> devices;
  // The names lie end to end, each closed by a NUL, and an empty one ends the list.
  for (const char* p = names.data(); *p; p += strlen(p) + 1) devices.insert(p);
  for (const char* port : {"COM1", "COM3", "COM8", "COM12"}) EXPECT_EQ(1u, devices.count(port)) << port;
}
