// Files and scratch folders for the tests and the benchmarks: real folders under the temp folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// Folder of the running executable, with a trailing backslash.
std::string ExeDir();

// A fresh folder under the system's temp folder ("fs-<tag>-<pid>-<n>"), removed with its
// contents at destruction.
class TempDir {
 public:
  explicit TempDir(const char* tag = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Full path, with a trailing backslash.
  const std::string& Path() const { return m_path; }
  // Path() + relative.
  std::string operator/(const std::string& relative) const { return m_path + relative; }

 private:
  std::string m_path;
};

bool WriteTextFile(const std::string& path, const std::string& text);
// The file's bytes; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
// Names of the plain files (no folders) directly in a folder, sorted.
std::vector<std::string> ListFiles(const std::string& dir);
// Removes a folder and everything below it.
void RemoveTree(const std::string& dir);

// The sender stand-in's two builds in ExeDir(): a console program, and the same as a windowed one.
constexpr char kConsoleSender[] = "vintrawin.exe";
constexpr char kWindowedSender[] = "vintrawin-gui.exe";
// Copies a build of the sender stand-in into dir as vintrawin.exe; returns its full path.
std::string InstallSender(const std::string& dir, const char* build = kConsoleSender);

}  // namespace testing_support
