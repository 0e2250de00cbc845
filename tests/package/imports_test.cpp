// What the server takes from Windows: only what Windows XP SP3 has, in the 32-bit program of the
// shop's archive and in the 64-bit build alike; and the check itself finds what XP lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "package/newer_than_xp.h"
#include "package/package_files.h"
#include "support/pe_file.h"
#include "support/test_support.h"

namespace {

using package_files::ImportsMissingOnXp;
using testing_support::ImportedFunction;
using testing_support::ImportTable;
using testing_support::ReadImportTable;

// Import tables carry a DLL's name in whatever case it was linked with, so "KERNEL32.dll" has to
// equal "kernel32.dll". The lengths are compared first because std::equal is given no end for b:
// with a shorter b it would read past that string's end, and with a longer one a mere prefix would
// count as equal.
bool SameDll(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is defined only for EOF and unsigned char values; a plain char above 127 can
           // be negative, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The DLL is compared without case, the function exactly, since exported names are case-sensitive.
// An import by ordinal has an empty name and so does not match a named one.
bool Imports(const ImportTable& table, const std::string& dll, const std::string& name) {
  return std::any_of(table.functions.begin(), table.functions.end(),
                     [&](const ImportedFunction& f) { return SameDll(f.dll, dll) && f.name == name; });
}

// Reduces the findings to bare function names. They are sorted so that a comparison does not
// depend on the order of the import table; a name imported twice stays in twice.
std::vector<std::string> MissingNames(const ImportTable& table) {
  std::vector<std::string> names;
  for (const auto& missing : ImportsMissingOnXp(table)) names.push_back(missing.function.name);
  std::sort(names.begin(), names.end());
  return names;
}

// The server as the shop gets it (32-bit) and as it runs here (64-bit).
TEST(PackageImports, ServerImportsOnlyWhatWindowsXpHas) {
  const struct {
    std::string path;
    WORD magic;
  } servers[] = {
      {package_files::UnpackedDir() + "FiscalServer.exe", IMAGE_NT_OPTIONAL_HDR32_MAGIC},
      {testing_support::ExeDir() + "FiscalServer.exe", IMAGE_NT_OPTIONAL_HDR64_MAGIC},
  };
  for (const auto& server : servers) {
    SCOPED_TRACE(server.path);
    ASSERT_EQ(server.magic, testing_support::ReadPeHeader(server.path).magic);
    const ImportTable table = ReadImportTable(server.path);
    ASSERT_TRUE(table.valid) << table.error;
    EXPECT_EQ("", package_files::Describe(ImportsMissingOnXp(table))) << "imports that Windows XP lacks";
    // A delay-loaded import would fail only when first called, and this check would not see it.
    EXPECT_FALSE(table.delayImports);
    // The whole table was read: a function of each DLL the server needs is in it.
    const struct {
      const char* dll;
      const char* name;
    } needed[] = {
        {"kernel32.dll", "CreateProcessA"}, {"kernel32.dll", "FindFirstFileW"}, {"user32.dll", "CreateWindowExA"},
        {"comctl32.dll", "PropertySheetA"}, {"shell32.dll", "Shell_NotifyIconA"}, {"msvcrt.dll", "malloc"},
        {"ntdll.dll", "NtQueryInformationFile"},
    };
    for (const auto& n : needed) EXPECT_TRUE(Imports(table, n.dll, n.name)) << n.dll << "!" << n.name;
    // The file dialogs' DLL is loaded when a dialog first opens: imported, it would bring the
    // printing system into every server, and under Wine into every sender start.
    EXPECT_FALSE(std::any_of(table.functions.begin(), table.functions.end(),
                             [](const ImportedFunction& f) { return SameDll(f.dll, "comdlg32.dll"); }));
  }
}

// The test of the test: a 32-bit and a 64-bit program built to import three functions that
// Windows XP lacks (tests/package/bad_imports) fail the check, each import named.
TEST(PackageImports, CheckNamesEveryImportWindowsXpLacks) {
  const struct {
    const char* file;
    WORD magic;
  } programs[] = {
      {"bad_imports_i686.exe", IMAGE_NT_OPTIONAL_HDR32_MAGIC},
      {"bad_imports.exe", IMAGE_NT_OPTIONAL_HDR64_MAGIC},
  };
  // Kept in sorted order, because MissingNames returns its names sorted and vectors compare
  // position by position. The match is exact: one more newer import, such as one pulled in by the
  // runtime, fails the test too.
  const std::vector<std::string> expected = {"GetTickCount64", "InitializeSRWLock", "strcpy_s"};
  for (const auto& program : programs) {
    const std::string path = testing_support::ExeDir() + program.file;
    SCOPED_TRACE(path);
    // Import entries are 4 bytes wide in a 32-bit program and 8 in a 64-bit one, so the reader has
    // to be proved on both formats.
    ASSERT_EQ(program.magic, testing_support::ReadPeHeader(path).magic);
    const ImportTable table = ReadImportTable(path);
    ASSERT_TRUE(table.valid) << table.error;
    EXPECT_EQ(expected, MissingNames(table));
    // MissingNames drops the DLL, so this ties one import to its DLL. It also shows that Imports
    // finds a function in both formats, which the server test relies on.
    EXPECT_TRUE(Imports(table, "kernel32.dll", "GetTickCount64"));
  }
}

// Functions of the families that the C and C++ runtimes can pull in are caught; their XP
// relatives are not.
TEST(NewerThanXp, ListCatchesTheNewerFunctionsAndPassesTheirXpRelatives) {
  const struct {
    const char* dll;
    const char* name;
    bool missing;
  } cases[] = {
      {"KERNEL32.dll", "GetTickCount64", true},
      {"KERNEL32.dll", "GetTickCount", false},
      {"KERNEL32.dll", "InitializeSRWLock", true},
      {"KERNEL32.dll", "AcquireSRWLockExclusive", true},
      {"KERNEL32.dll", "TryAcquireSRWLockShared", true},
      {"KERNEL32.dll", "InitializeConditionVariable", true},
      {"KERNEL32.dll", "SleepConditionVariableCS", true},
      {"KERNEL32.dll", "InitOnceExecuteOnce", true},
      {"KERNEL32.dll", "InitializeCriticalSection", false},
      {"KERNEL32.dll", "TryEnterCriticalSection", false},
      {"KERNEL32.dll", "FlsAlloc", true},
      {"KERNEL32.dll", "TlsAlloc", false},
      {"KERNEL32.dll", "CancelSynchronousIo", true},
      {"KERNEL32.dll", "CancelIoEx", true},
      {"KERNEL32.dll", "CancelIo", false},
      {"KERNEL32.dll", "GetFileInformationByHandleEx", true},
      {"KERNEL32.dll", "GetFileInformationByHandle", false},
      {"KERNEL32.dll", "SetFileInformationByHandle", true},
      {"KERNEL32.dll", "GetFinalPathNameByHandleW", true},
      {"KERNEL32.dll", "CreateEventExW", true},
      {"KERNEL32.dll", "CreateEventA", false},
      {"KERNEL32.dll", "CreateMutexExA", true},
      {"KERNEL32.dll", "CreateMutexA", false},
      {"KERNEL32.dll", "CreateSemaphoreExW", true},
      {"KERNEL32.dll", "CreateWaitableTimerExW", true},
      {"KERNEL32.dll", "QueryFullProcessImageNameA", true},
      {"KERNEL32.dll", "GetSystemTimePreciseAsFileTime", true},
      {"KERNEL32.dll", "GetSystemTimeAsFileTime", false},
      {"KERNEL32.dll", "GetErrorMode", true},
      {"KERNEL32.dll", "SetErrorMode", false},
      {"KERNEL32.dll", "K32GetModuleFileNameExA", true},
      {"KERNEL32.dll", "CreateThreadpoolWork", true},
      {"KERNEL32.dll", "CreateThread", false},
      {"msvcrt.dll", "strcpy_s", true},
      {"msvcrt.dll", "_vsnprintf_s", true},
      {"msvcrt.dll", "strcpy", false},
      {"msvcrt.dll", "_beginthreadex", false},
      {"COMCTL32.DLL", "TaskDialog", true},
      {"COMCTL32.DLL", "TaskDialogIndirect", true},
      {"COMCTL32.DLL", "PropertySheetA", false},
      {"SHELL32.dll", "SHGetKnownFolderPath", true},
      {"SHELL32.dll", "SHGetFolderPathA", false},
      {"USER32.dll", "SetProcessDPIAware", true},
      {"USER32.dll", "ChangeWindowMessageFilter", true},
      {"USER32.dll", "ChangeWindowMessageFilterEx", true},
      {"USER32.dll", "CreateWindowExA", false},
      {"api-ms-win-core-synch-l1-2-0.dll", "WaitOnAddress", true},
      {"dwmapi.dll", "DwmIsCompositionEnabled", true},
  };
  for (const auto& c : cases) {
    ImportTable table;
    // A fresh table with this one import, so the result belongs to this case alone. ImportName
    // takes the name when there is one, so the trailing 0 plays no part.
    table.functions.push_back({c.dll, c.name, 0});
    // Tells only whether some row matched, not which row or Windows version: "strcpy_s" is caught
    // by the pattern "*_s", while "strcpy" matches no row.
    EXPECT_EQ(c.missing, !ImportsMissingOnXp(table).empty()) << c.dll << "!" << c.name;
  }
}

// The whole text must match, not a part of it. In "a*bc" against "abcbc" the star first takes
// nothing and "bc" matches at once, but text is left over; the matcher goes back, lets the star
// take "bc" and matches the second "bc" at the end.
TEST(NewerThanXp, PatternsMatchAnyRunOfCharactersAtTheirStar) {
  const struct {
    const char* pattern;
    const char* text;
    // Both settings are in use: ImportsMissingOnXp ignores case for the DLL's pattern and heeds it
    // for the function's.
    bool ignoreCase;
    bool matches;
  } cases[] = {
      {"*_s", "strcpy_s", false, true},
      {"*_s", "_s", false, true},
      {"*_s", "strcpy", false, false},
      {"*_s", "strcpy_s2", false, false},
      {"K32*", "K32EnumProcesses", false, true},
      {"K32*", "k32EnumProcesses", false, false},
      {"GetTickCount64", "GetTickCount", false, false},
      {"GetTickCount", "GetTickCount64", false, false},
      {"kernel32.dll", "KERNEL32.dll", true, true},
      {"kernel32.dll", "KERNEL32.dll", false, false},
      {"kernel32.dll", "kernel32.dll.bak", true, false},
      {"api-ms-win-*", "API-MS-WIN-core-synch-l1-2-0.dll", true, true},
      {"a*b*c", "axxbyyc", false, true},
      {"a*b*c", "axxbyy", false, false},
      {"a*bc", "abcbc", false, true},
      {"*", "", false, true},
      {"", "", false, true},
      {"", "x", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.matches, package_files::MatchesPattern(c.pattern, c.text, c.ignoreCase))
        << "\"" << c.pattern << "\" against \"" << c.text << "\"";
  }
}

}  // namespace
