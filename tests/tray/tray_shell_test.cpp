// What the tray expects of each system version: notification area, balloons, data size, tooltip room.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <cstddef>

#include "classlib/system_tray.h"

namespace {

// Holds one system's version numbers and the answers expected for it. The test passes platform,
// major and minor to TrayShell::ForVersion and compares the result with the row; the trace carries
// the system's name, so a failure shows which row broke.
struct VersionCase {
  const char* system;
  DWORD platform, major, minor;
  bool hasTray, balloons;
  DWORD dataSize;
  size_t tipRoom;
};

constexpr DWORD kNt = VER_PLATFORM_WIN32_NT;
constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
const DWORD kV1 = NOTIFYICONDATAA_V1_SIZE;
const DWORD kV2 = NOTIFYICONDATAA_V2_SIZE;
// Measured up to the end of guidItem, because sizeof the whole structure would also count members
// that newer headers declare after it.
const DWORD kV3 = static_cast<DWORD>(offsetof(NOTIFYICONDATAA, guidItem) + sizeof(GUID));

const VersionCase kVersions[] = {
    {"NT 3.51", kNt, 3, 51, false, false, kV1, 64},
    {"95", k9x, 4, 0, true, false, kV1, 64},
    {"98", k9x, 4, 10, true, false, kV1, 64},
    {"Me", k9x, 4, 90, true, false, kV1, 64},
    {"NT 4", kNt, 4, 0, true, false, kV1, 64},
    {"2000", kNt, 5, 0, true, true, kV2, 128},
    {"XP", kNt, 5, 1, true, true, kV3, 128},
    {"Vista", kNt, 6, 0, true, true, kV3, 128},
    {"10", kNt, 10, 0, true, true, kV3, 128},
};

TEST(TrayShell, FollowsTheSystemVersion) {
  for (const VersionCase& c : kVersions) {
    SCOPED_TRACE(c.system);
    const TrayShell shell = TrayShell::ForVersion(c.platform, c.major, c.minor);
    EXPECT_EQ(c.hasTray, shell.hasTray);
    EXPECT_EQ(c.balloons, shell.balloons);
    // Hidden icons have no column of their own: they are expected exactly where balloons are.
    EXPECT_EQ(c.balloons, shell.hidesIcons);
    EXPECT_EQ(c.dataSize, shell.dataSize);
    EXPECT_EQ(c.tipRoom, shell.tipRoom);
  }
}

}  // namespace
