// The packaged server's version resource, title and About box, read from the 32-bit file as data.
#include <gtest/gtest.h>

#include <string>

#include "package/package_files.h"
#include "package/version_info.h"
#include "res/resource.h"
#include "res/version.h"

namespace {

using package_files::CResourceFile;
using package_files::CVersionInfo;
using package_files::UnpackedDir;

// Checks the unpacked server executable against the constants of res/version.h and fixed texts,
// without running it. Two tests go through CVersionInfo for the numbers and strings, one through
// CResourceFile for the dialog, and the title test uses both. Each test opens the file anew and
// asserts that it opened before reading on, since Fixed() dereferences a null pointer when nothing
// was found.
std::string PackagedServer() { return UnpackedDir() + "FiscalServer.exe"; }

TEST(PackageVersion, FixedNumbersAreTheVersion) {
  const CVersionInfo info(PackagedServer());
  ASSERT_TRUE(info.Found());
  const VS_FIXEDFILEINFO& fixed = info.Fixed();
  EXPECT_EQ(VS_FFI_SIGNATURE, fixed.dwSignature);
  // MAKELONG takes the low word first, so minor comes before major: version 2.5 gives 0x00020005.
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(FS_VERSION_MINOR, FS_VERSION_MAJOR)), fixed.dwFileVersionMS);
  // The patch is the high word here and the fourth number stays 0: patch 3 gives 0x00030000.
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(0, FS_VERSION_PATCH)), fixed.dwFileVersionLS);
  EXPECT_EQ(fixed.dwFileVersionMS, fixed.dwProductVersionMS);
  EXPECT_EQ(fixed.dwFileVersionLS, fixed.dwProductVersionLS);
  EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed.dwFileType);
}

// What Explorer's Properties shows.
TEST(PackageVersion, TextsNameTheProductAndTheVersion) {
  const CVersionInfo info(PackagedServer());
  ASSERT_TRUE(info.Found());
  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"ProductName", "Ostrel Fiscal Printer Server"},
      {"FileDescription", "Ostrel Fiscal Printer Server"},
      {"ProductVersion", FS_VERSION_TEXT},
      {"FileVersion", FS_VERSION_TEXT},
      {"OriginalFilename", "FiscalServer.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, info.Value(c.name)) << c.name;
}

TEST(PackageVersion, TitleIsTheProductNameWithItsOldVersionTag) {
  const CResourceFile server(PackagedServer());
  ASSERT_TRUE(server.Loaded());
  EXPECT_EQ("Ostrel Fiscal Printer Server v1.1", server.String(IDS_APP_TITLE));
  // Position 0 means the title begins with the product name.
  EXPECT_EQ(0u, server.String(IDS_APP_TITLE).find(CVersionInfo(PackagedServer()).Value("ProductName")));
}

// The About box's second line is fixed text in the dialog template (stored as UTF-16).
TEST(PackageVersion, AboutBoxShowsTheVersion) {
  const CResourceFile server(PackagedServer());
  ASSERT_TRUE(server.Loaded());
  const std::string dialog = server.Bytes(IDD_ABOUTBOX, RT_DIALOG);
  ASSERT_FALSE(dialog.empty());
  std::string wide;
  // Widens by adding a zero byte after each character, which matches UTF-16LE for ASCII text only.
  for (const char c : std::string("Version " FS_VERSION_TEXT)) wide += std::string{c, '\0'};
  // The terminator is part of the search, so 1.2.1 is not found inside 1.2.10.
  wide += std::string(2, '\0');
  EXPECT_NE(std::string::npos, dialog.find(wide));
}

}  // namespace
