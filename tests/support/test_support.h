// Shared test helpers: real temp folders, real files, the sender stand-in and its journal.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// Folder of the running test executable, with a trailing backslash.
std::string ExeDir();

// A fresh folder under the system's temp folder, removed with its contents at destruction.
class TempDir {
 public:
  TempDir();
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

// One journal line of the sender stand-in.
struct SenderRun {
  int argc = 0;
  std::string file, serial, port;
  long long size = -1;
  unsigned long exitCode = 0;
  std::string id;  // the receipt's "#id" tag, empty when it has none
  unsigned long long startedMs = 0;
  int show = -1;  // the wShowWindow the sender was started with; -1: none asked for
};

// Copies the sender stand-in (vintrawin.exe from ExeDir()) into dir; returns its full path.
std::string InstallSender(const std::string& dir);
// Runs of the stand-in installed in dir, in journal order.
std::vector<SenderRun> ReadJournal(const std::string& dir);

// A receipt the stand-in answers with exit code and delay.
std::string ReceiptText(unsigned long exitCode = 0, unsigned long sleepMs = 0);

}  // namespace testing_support
