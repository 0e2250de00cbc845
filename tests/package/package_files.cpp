// Package locations and the reader of folder entries.
#include "package/package_files.h"

#include <algorithm>
#include <cstring>

#include "support/test_support.h"

namespace package_files {

namespace {

// The setup works in the build tree's package-test folder; tests run in the build's bin folder.
std::string WorkDir() { return testing_support::ExeDir() + "..\\package-test\\"; }

}  // namespace

std::string ArchiveDir() { return WorkDir() + "dist\\"; }
std::string UnpackedDir() { return WorkDir() + "unpacked\\"; }

std::vector<std::string> ListEntries(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((dir + "*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0) continue;
    names.push_back(std::string(fd.cFileName) + ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "\\" : ""));
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace package_files
