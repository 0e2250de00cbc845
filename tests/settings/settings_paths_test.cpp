// Paths of the server's settings file and of the sender's "vintrawin.ini" from an executable's path.
#include "settings/settings_paths.h"

#include <gtest/gtest.h>

#include "settings/ini_file.h"
#include "support/test_support.h"

namespace {

// Checks how settings paths are derived from an executable's path, first from a table of inputs
// and then for the running test program itself. Each table row goes through both functions: one
// swaps the extension for .ini, the other keeps the folder and puts vintrawin.ini in it. The
// remaining tests cover the folder step alone and the length limit of CIniFile.
struct PathCase {
  const char* name;
  const char* exePath;
  // Decides which bytes form one character. In 932 the bytes 95 5C are a single character, while
  // in 1252 the second is a real backslash, so the same path splits differently.
  UINT codePage;
  // Only the last dot after the last backslash starts the extension: b.c.exe becomes b.c.ini, and
  // the dot in C:\Tools.2\server is ignored, so .ini is appended.
  const char* serverIni;
  const char* senderIni;
};

// 0x95 0x5C is one Shift-JIS character whose trail byte equals '\'.
const PathCase kPathCases[] = {
    {"plain", "C:\\Srv\\server.exe", 1252, "C:\\Srv\\server.ini", "C:\\Srv\\vintrawin.ini"},
    {"dotted folder, no extension", "C:\\Tools.2\\server", 1252, "C:\\Tools.2\\server.ini", "C:\\Tools.2\\vintrawin.ini"},
    {"two dots", "C:\\a\\b.c.exe", 1252, "C:\\a\\b.c.ini", "C:\\a\\vintrawin.ini"},
    {"bare name", "server.exe", 1252, "server.ini", "vintrawin.ini"},
    {"drive without folder", "C:server.exe", 1252, "C:server.ini", "C:vintrawin.ini"},
    {"network share", "\\\\host\\share\\srv.exe", 1252, "\\\\host\\share\\srv.ini", "\\\\host\\share\\vintrawin.ini"},
    {"name is all extension", "C:\\Srv\\.exe", 1252, "C:\\Srv\\.ini", "C:\\Srv\\vintrawin.ini"},
    // Only '\' ends a folder for the server's file; the sender's folder also ends at '/'.
    {"slash inside", "C:\\dir\\sub.d/server", 1252, "C:\\dir\\sub.ini", "C:\\dir\\sub.d/vintrawin.ini"},
    {"empty", "", 1252, ".ini", "vintrawin.ini"},
    {"trail byte is not a separator", "C:\\x\\a.\x95\x5C", 932, "C:\\x\\a.ini", "C:\\x\\vintrawin.ini"},
    {"same bytes single-byte", "C:\\x\\a.\x95\x5C", 1252, "C:\\x\\a.\x95\x5C.ini", "C:\\x\\a.\x95\\vintrawin.ini"},
    {"lone lead byte at the end", "C:\\x\\a\x95", 932, "C:\\x\\a\x95.ini", "C:\\x\\vintrawin.ini"},
};

TEST(SettingsPaths, FormedFromTheExecutablePath) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.serverIni, IniPathForExecutable(c.exePath, c.codePage));
    EXPECT_EQ(c.senderIni, SenderIniPathForExecutable(c.exePath, c.codePage));
  }
}

// The folder alone, as the sender's file and the server's write check take it.
TEST(SettingsPaths, FolderOfAPathKeepsItsSeparator) {
  // The result can be joined directly with a file name. Without a backslash the folder ends at the
  // drive's colon, and a bare name, an empty path or null gives an empty folder.
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Srv\\FiscalServer.ini", "C:\\Srv\\"}, {"C:\\Srv\\", "C:\\Srv\\"}, {"C:\\", "C:\\"},
      {"C:", "C:"},  {"C:x.ini", "C:"},  {"x.ini", ""},  {"", ""},  {nullptr, ""},
      {"\\\\host\\share\\x.ini", "\\\\host\\share\\"},
  };
  // A null char pointer must not be streamed, so the message uses a substitute text.
  for (const auto& c : cases) EXPECT_EQ(c.folder, FolderOfPath(c.path)) << (c.path ? c.path : "(null)");
}

// The expected names are fixed, so this passes only in a program called settings_tests.exe.
TEST(SettingsPaths, RunningExecutableFilesLieBesideIt) {
  const std::string dir = testing_support::ExeDir();
  EXPECT_EQ(dir + "settings_tests.exe", RunningExecutablePath());
  EXPECT_STREQ((dir + "settings_tests.ini").c_str(), g_iniApp.GetPath());
  // A CIniFile made without a path uses the same file as g_iniApp.
  EXPECT_STREQ((dir + "settings_tests.ini").c_str(), CIniFile().GetPath());
  EXPECT_EQ(dir + "vintrawin.ini", SenderIniPath());
}

TEST(SettingsPaths, OverlongPathIsCutToTheRoom) {
  const std::string longPath = "C:\\" + std::string(600, 'x') + ".ini";
  const CIniFile ini(longPath.c_str());
  // The path has 607 characters (3 + 600 + 4) and 499 are kept, so the cut also takes the
  // extension.
  EXPECT_EQ(longPath.substr(0, 499), ini.GetPath());
}

}  // namespace
