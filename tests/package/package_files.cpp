// Package locations and readers of folder entries and PE headers.
#include "package/package_files.h"

#include <algorithm>
#include <cstring>

#include "support/test_support.h"

namespace package_files {

namespace {

// The setup works in the build tree's package-test folder; tests run in the build's bin folder.
std::string WorkDir() { return testing_support::ExeDir() + "..\\package-test\\"; }

// A little-endian field of the file's bytes; 0 past the end.
unsigned long Field(const std::string& bytes, size_t offset, size_t size) {
  if (offset + size > bytes.size()) return 0;
  unsigned long value = 0;
  for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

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

PeHeader ReadPeHeader(const std::string& path) {
  const std::string bytes = testing_support::ReadTextFile(path);
  PeHeader header;
  if (Field(bytes, 0, 2) != IMAGE_DOS_SIGNATURE) return header;
  const size_t nt = Field(bytes, offsetof(IMAGE_DOS_HEADER, e_lfanew), 4);
  if (Field(bytes, nt, 4) != IMAGE_NT_SIGNATURE) return header;
  const size_t file = nt + 4;  // IMAGE_FILE_HEADER
  const size_t optional = file + sizeof(IMAGE_FILE_HEADER);
  header.valid = true;
  header.machine = static_cast<WORD>(Field(bytes, file + offsetof(IMAGE_FILE_HEADER, Machine), 2));
  header.magic = static_cast<WORD>(Field(bytes, optional, 2));
  // Subsystem lies at the same offset in the 32-bit and the 64-bit optional header.
  header.subsystem = static_cast<WORD>(Field(bytes, optional + offsetof(IMAGE_OPTIONAL_HEADER32, Subsystem), 2));
  return header;
}

}  // namespace package_files
