// The parts of port discovery on hand-made input: the device list fetched with a growing buffer
// and walked, and its number reader.
#include "settings/com_port_discovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "settings/com_ports.h"

namespace {

// Leading white space and one sign are accepted, then digits up to the first other character.
// Values outside int stop at its limits: 2147483648 gives INT_MAX. With no digit after the sign
// the result is 0 and found is false. The "\xA0" literal is split from "5" because the hex escape
// would otherwise take the 5 as one more digit.
TEST(PortDiscovery, ReadLeadingIntReadsAsAtoiDoes) {
  const struct {
    const char* text;
    int value;
    bool found;
  } cases[] = {
      {"7", 7, true},          {"10", 10, true},       {"007x", 7, true},     {" \t\r\n\v\f12", 12, true},
      {"-5", -5, true},        {"+5", 5, true},        {"", 0, false},        {"x1", 0, false},
      {"-", 0, false},         {"+ 5", 0, false},      {"--5", 0, false},     {"2147483647", INT_MAX, true},
      {"2147483648", INT_MAX, true},                   {"-2147483648", INT_MIN, true},
      {"-99999999999999999999", INT_MIN, true},        {"\xA0" "5", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as the opposite of the expected value, so the check fails if the function leaves it
    // unwritten.
    bool found = !c.found;
    EXPECT_EQ(c.value, ReadLeadingInt(c.text, &found));
    EXPECT_EQ(c.found, found);
  }
  bool found = false;
  EXPECT_EQ(12, ReadLeadingInt(std::string_view("123", 2), &found)) << "reads no further than the view";
}

// A device list as QueryDosDeviceA gives it: names, each zero-terminated, then an empty name.
std::string DeviceList(const std::vector<std::string>& names) {
  // {"COM1", "COM3"} becomes 5 + 5 + 1 = 11 characters, both inner zeros included; no names at all
  // give a single zero.
  std::string list;
  for (const std::string& name : names) list += name + '\0';
  return list + '\0';
}

// Counting and flagging follow different rules. A name counts when it starts with COM in either
// case and has at least one more character, so "COM" alone does not. Its flag is set only when the
// number read after COM lies within the table: COM256 and COM-1 are counted but not flagged, while
// COMx reads as 0 and flags entry 0. The same port twice counts 2 but sets one flag.
TEST(PortDiscovery, CountComDevicesWalksTheNames) {
  const struct {
    const char* name;
    std::vector<std::string> devices;
    int count;
    std::vector<int> flagged;
  } cases[] = {
      {"ports among others", {"LPT1", "COM1", "AUX", "COM3", "com10", "PRN"}, 3, {1, 3, 10}},
      {"exactly COM", {"COM", "com", "CO", "C"}, 0, {}},
      {"beyond the table", {"COM256", "COM1000"}, 2, {}},
      {"letters after COM", {"COMx"}, 1, {0}},
      {"any name starting COM", {"ComputerDevice"}, 1, {0}},
      {"signed numbers", {"COM-1", "COM+5", "COM 7"}, 3, {5, 7}},
      {"digits then more", {"COM4abc", "COM12_"}, 2, {4, 12}},
      {"same port twice", {"COM2", "COM2"}, 2, {2}},
      {"last port and zero", {"COM255", "COM0"}, 2, {0, 255}},
      {"no devices", {}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string list = DeviceList(c.devices);
    PortPresence present{};
    EXPECT_EQ(c.count, CountComDevices(list.data(), list.size(), present.data(), kPortTableSize));
    PortPresence expected{};
    for (const int port : c.flagged) expected[port] = 1;
    EXPECT_EQ(expected, present);
    // Without a table the count has to stay the same, since flagging is optional.
    EXPECT_EQ(c.count, CountComDevices(list.data(), list.size(), nullptr, 0));
  }
}

TEST(PortDiscovery, CountComDevicesStaysWithinTheGivenLength) {
  // A list cut by its length, without the closing empty name or even a final zero.
  const char raw[] = {'C', 'O', 'M', '1', '\0', 'C', 'O', 'M', '3', '9', 'X', 'X'};
  PortPresence present{};
  // Ten characters cover "COM1", its zero and "COM39". Reading on into "XX" would leave the number
  // at 39, so the bytes after the length are there to be ignored.
  EXPECT_EQ(2, CountComDevices(raw, 10, present.data(), kPortTableSize));
  EXPECT_EQ(1, present[1]);
  EXPECT_EQ(1, present[39]) << "the second name ends with the length, before \"XX\"";
  EXPECT_EQ(2, std::count(present.begin(), present.end(), 1));

  // Names after the empty one are not looked at.
  const std::string list = DeviceList({"COM1"}) + DeviceList({"COM2"});
  // The first list ends with an empty name, so COM2 behind it is not reached although the length
  // covers it.
  EXPECT_EQ(1, CountComDevices(list.data(), list.size(), nullptr, 0));
  EXPECT_EQ(0, CountComDevices(nullptr, 100, nullptr, 0));
  // Flags only below nSize, counted anyway.
  unsigned char small[4] = {0, 0, 0, 9};
  const std::string ports = DeviceList({"COM2", "COM3", "COM5"});
  // The table is said to have 3 entries, so COM2 is flagged while COM3 and COM5 are only counted.
  // The 9 in the fourth element would turn into 1 if COM3 were written past that limit.
  EXPECT_EQ(3, CountComDevices(ports.data(), ports.size(), small, 3));
  EXPECT_EQ(1, small[2]);
  EXPECT_EQ(9, small[3]);
}

// A device list query that needs `need` characters, fails with `error` otherwise, and keeps
// every room it was asked with.
struct FakeQuery {
  std::string list;
  DWORD need;
  DWORD error;
  std::vector<DWORD> rooms;

  // The returned function holds a pointer to this object, so the FakeQuery must outlive it; that
  // is also how the test can read rooms afterwards.
  DeviceNameQuery Bind() {
    return [this](char* buffer, DWORD room, DWORD* failure) -> DWORD {
      // Noted before the size check, so failed attempts are listed too.
      rooms.push_back(room);
      if (room < need) {
        *failure = error;
        return 0;
      }
      std::memcpy(buffer, list.data(), list.size());
      *failure = ERROR_SUCCESS;
      return static_cast<DWORD>(list.size());
    };
  }
};

// The room doubles after each "too small" answer and is capped at the limit: 16, 32, 64, then 100
// instead of 128. A need of 100 is therefore still met and 101 is not. Any other error ends the
// loop after one query, and a failure that gives no reason is reported as ERROR_GEN_FAILURE.
TEST(PortDiscovery, DeviceListBufferGrowsWhileTooSmall) {
  const std::string list = DeviceList({"COM1", "COM3"});
  const struct {
    const char* name;
    DWORD need;
    DWORD error;
    bool ok;
    DWORD finalError;
    std::vector<DWORD> rooms;
  } cases[] = {
      {"fits at once", 10, ERROR_INSUFFICIENT_BUFFER, true, ERROR_SUCCESS, {16}},
      {"fits the third time", 50, ERROR_INSUFFICIENT_BUFFER, true, ERROR_SUCCESS, {16, 32, 64}},
      {"more data counts as too small", 20, ERROR_MORE_DATA, true, ERROR_SUCCESS, {16, 32}},
      {"last step is the bound", 100, ERROR_INSUFFICIENT_BUFFER, true, ERROR_SUCCESS, {16, 32, 64, 100}},
      {"never fits", 101, ERROR_INSUFFICIENT_BUFFER, false, ERROR_INSUFFICIENT_BUFFER, {16, 32, 64, 100}},
      {"other error ends at once", 50, ERROR_ACCESS_DENIED, false, ERROR_ACCESS_DENIED, {16}},
      {"failure without a reason", 50, ERROR_SUCCESS, false, ERROR_GEN_FAILURE, {16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeQuery query{list, c.need, c.error, {}};
    // Old content shows that the names are replaced on success and emptied on failure, not
    // appended to or left behind.
    std::vector<char> names = {'o', 'l', 'd'};
    DWORD error = 12345;
    EXPECT_EQ(c.ok, ReadDeviceNames(query.Bind(), &names, &error, 16, 100));
    EXPECT_EQ(c.finalError, error);
    EXPECT_EQ(c.rooms, query.rooms);
    EXPECT_EQ(c.ok ? list : std::string(), std::string(names.begin(), names.end()));
  }
}

TEST(PortDiscovery, DeviceListStartsAt64KAndMayGrowTo16M) {
  // Needing one character more than the limit makes every query fail, so rooms records the whole
  // growth.
  FakeQuery query{DeviceList({"COM1"}), kDeviceListMaxRoom + 1, ERROR_INSUFFICIENT_BUFFER, {}};
  std::vector<char> names;
  DWORD error = ERROR_SUCCESS;
  EXPECT_FALSE(ReadDeviceNames(query.Bind(), &names, &error));
  ASSERT_FALSE(query.rooms.empty());
  EXPECT_EQ(65536u, query.rooms.front());
  EXPECT_EQ(16u * 1024 * 1024, query.rooms.back());
  // 64K doubled eight times is 16M, which makes nine queries with the first.
  EXPECT_EQ(9u, query.rooms.size());
}

// The real system's list, asked with a room far too small: the growing buffer still gets it all.
TEST(PortDiscovery, RealDeviceListFromATinyFirstRoom) {
  std::vector<char> names;
  DWORD error = ERROR_SUCCESS;
  ASSERT_TRUE(ReadDeviceNames(QuerySystemDeviceNames, &names, &error, 8)) << error;
  PortPresence present{};
  CountComDevices(names.data(), names.size(), present.data(), kPortTableSize);
  // These four ports must exist on the system that runs the test. The total is not checked, as
  // other ports may be there too.
  for (const int port : {1, 3, 8, 12}) EXPECT_EQ(1, present[port]) << "COM" << port;
}

}  // namespace
