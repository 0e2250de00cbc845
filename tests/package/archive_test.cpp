// The shop's archive as a shop gets it: its name, its files, a 32-bit Windows program, the README.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/package_files.h"
#include "res/version.h"
#include "support/pe_file.h"
#include "settings/com_ports.h"
#include "settings/ini_file.h"
#include "settings/job_table_store.h"
#include "settings/settings_paths.h"
#include "support/test_support.h"

namespace {

using package_files::ArchiveDir;
using package_files::ListEntries;
using package_files::UnpackedDir;
using testing_support::ReadTextFile;

TEST(PackageArchive, IsNamedAfterTheVersion) {
  EXPECT_EQ(std::vector<std::string>{"FiscalServer-" FS_VERSION_TEXT "-win32.zip"}, ListEntries(ArchiveDir()));
}

// The server, its help and the two texts; no folders, no sender stand-in (a test tool), and no
// FiscalServer.ini: unzipped over an installed server it would replace the shop's settings.
TEST(PackageArchive, HoldsTheServerItsHelpAReadmeAndExampleSettings) {
  const std::vector<std::string> expected = {"FiscalServer.chm", "FiscalServer.example.ini", "FiscalServer.exe",
                                             "README.txt"};
  EXPECT_EQ(expected, ListEntries(UnpackedDir()));
}

// Unzipped as it comes, the server finds no settings of its own: a first start runs no job.
TEST(PackageArchive, FirstStartFindsNoSettings) {
  const std::string settings = IniPathForExecutable((UnpackedDir() + "FiscalServer.exe").c_str());
  EXPECT_EQ(UnpackedDir() + "FiscalServer.ini", settings);
  EXPECT_FALSE(testing_support::FileExists(settings));
  PortPresence present{};
  present.fill(1);
  EXPECT_TRUE(LoadJobTable(CIniFile(settings.c_str()), present).empty());
}

TEST(PackageArchive, ServerIsA32BitWindowsProgramWithoutConsole) {
  const testing_support::PeHeader header = testing_support::ReadPeHeader(UnpackedDir() + "FiscalServer.exe");
  ASSERT_TRUE(header.valid);
  EXPECT_EQ(IMAGE_FILE_MACHINE_I386, header.machine);
  EXPECT_EQ(IMAGE_NT_OPTIONAL_HDR32_MAGIC, header.magic);
  EXPECT_EQ(IMAGE_SUBSYSTEM_WINDOWS_GUI, header.subsystem);
}

TEST(PackageArchive, HelpFileIsACompiledHelpFile) {
  EXPECT_EQ("ITSF", ReadTextFile(UnpackedDir() + "FiscalServer.chm").substr(0, 4));
}

// Notepad of older Windows shows a file with bare line feeds as one long line.
TEST(PackageArchive, TextFilesHaveWindowsLineEnds) {
  for (const char* name : {"README.txt", "FiscalServer.example.ini"}) {
    SCOPED_TRACE(name);
    const std::string text = ReadTextFile(UnpackedDir() + name);
    ASSERT_FALSE(text.empty());
    size_t lines = 0, bare = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\n') continue;
      ++lines;
      if (i == 0 || text[i - 1] != '\r') ++bare;
    }
    EXPECT_GT(lines, 10u);
    EXPECT_EQ(0u, bare);
  }
}

// What the shop's IT person looks for in README.txt.
TEST(PackageArchive, ReadmeTellsTheShopWhatItNeeds) {
  const std::string readme = ReadTextFile(UnpackedDir() + "README.txt");
  const struct {
    const char* topic;
    const char* text;
  } cases[] = {
      {"the version", "Version " FS_VERSION_TEXT "\r\n"},
      {"the sender to put beside it", "vintrawin.exe"},
      {"first start", "First start"},
      {"unattended start", "FiscalServer.exe -start -hide"},
      {"the Startup folder", "Startup folder"},
      {"the settings file", "FiscalServer.ini"},
      {"the sender's settings file", "vintrawin.ini"},
      {"the receipt journal", "FiscalServer.journal"},
      {"the log's size limit", "<name>.1"},
      {"the folder of printed receipts", "done\\    receipts that were printed"},
      {"the folder of receipts not confirmed as printed", "error\\   receipts NOT CONFIRMED as printed"},
      {"a failure that may have printed", "The receipt may have been printed"},
      {"an interrupted print", "the print was interrupted"},
      {"checking the printer first", "Check on the printer"},
      {"the oldest Windows", "Windows XP with Service Pack 3 or any later Windows"},
      {"no 9x family", "Windows 95, 98 and Me are not supported"},
      {"why not 9x", "Unicode file functions"},
      {"the example settings", "FiscalServer.example.ini"},
      {"a folder that can be written", "not under Program"},
      {"the red line of an unwritable folder", "Cannot write in the server's"},
      {"unblocking the download", "press Unblock"},
      {"the automatic logon", "log the user on by itself"},
      {"what the tray shows", "grey printer with a red mark"},
      {"the update steps", "Updating to a new version"},
      {"an update copies the program and the help only", "Copy FiscalServer.exe and FiscalServer.chm from there"},
      {"the move to a new PC", "Moving to a new PC"},
  };
  for (const auto& c : cases) EXPECT_NE(std::string::npos, readme.find(c.text)) << c.topic << ": " << c.text;
  EXPECT_EQ(std::string::npos, readme.find('@')) << "a placeholder was left";
}

}  // namespace
