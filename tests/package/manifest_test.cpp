// The application manifest in the shipped server: it runs as the user who starts it, with its
// writes where it makes them, on the Windows versions it names, with common controls 6.
#include <gtest/gtest.h>

#include <string>

#include "package/package_files.h"
#include "package/version_info.h"
#include "support/test_support.h"

namespace {

using package_files::CResourceFile;

TEST(PackageManifest, ServerRunsAsInvokerOnTheWindowsItNames) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"no elevation, and no redirection of writes under Program Files", "level=\"asInvoker\""},
      {"no access to other programs' windows", "uiAccess=\"false\""},
      {"Windows Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
      {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
      {"common controls 6", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""},
  };
  for (const std::string& server :
       {package_files::UnpackedDir() + "FiscalServer.exe", testing_support::ExeDir() + "FiscalServer.exe"}) {
    SCOPED_TRACE(server);
    const CResourceFile file(server);
    ASSERT_TRUE(file.Loaded());
    const std::string manifest = file.Bytes(1, MAKEINTRESOURCEA(24));  // RT_MANIFEST, id 1: the process's own
    ASSERT_FALSE(manifest.empty());
    for (const auto& c : cases) EXPECT_NE(std::string::npos, manifest.find(c.text)) << c.what;
  }
}

}  // namespace
