// Accounting of receipts after a run.
#include "reliability/receipt_accounting.h"

#include <windows.h>

namespace reliability {

namespace {

// Finds tagged receipts on disk and groups the sender's journal by the same id, so a caller can
// compare where a receipt lies with how often it was sent. FindReceipts widens each folder name,
// lists three places through ForEachFileW and keys each file by the tag ReadIdW takes from its
// start. Folder names need their trailing backslash, as paths are built by plain joining.
std::wstring Widen(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  // The count includes the ending zero: "ab" gives 3 and is cut to 2; a failed conversion gives 0
  // and an empty string.
  wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return wide;
}

std::string ReadIdW(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  char buf[128] = {};
  DWORD got = 0;
  ReadFile(h, buf, sizeof(buf) - 1, &got, nullptr);
  CloseHandle(h);
  std::string text(buf, got);
  if (text.compare(0, 4, "#id ") != 0) return std::string();
  // For "#id R7\r\n" the line end is at 6, so 2 characters are taken. Without a line end the count
  // is huge and substr takes the rest.
  return text.substr(4, text.find_first_of("\r\n") - 4);
}

template <typename Visit>
void ForEachFileW(const std::wstring& folder, Visit visit) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) visit(std::wstring(fd.cFileName));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

}  // namespace

std::map<std::string, std::vector<FoundReceipt>> FindReceipts(const std::vector<std::string>& watchedFolders) {
  std::map<std::string, std::vector<FoundReceipt>> found;
  for (const std::string& folder : watchedFolders) {
    const std::wstring base = Widen(folder);
    const std::pair<std::wstring, Place> places[] = {
        {base, Place::Watched}, {base + L"done\\", Place::Done}, {base + L"error\\", Place::Error}};
    for (const auto& place : places) {
      ForEachFileW(place.first, [&](const std::wstring& name) {
        const std::wstring path = place.first + name;
        const std::string id = ReadIdW(path);
        if (!id.empty()) found[id].push_back({path, place.second});
      });
    }
  }
  return found;
}

std::vector<std::wstring> NonAsciiNames(const std::string& folder) {
  std::vector<std::wstring> names;
  ForEachFileW(Widen(folder), [&](const std::wstring& name) {
    for (wchar_t c : name) {
      if (c > 0x7F) {
        names.push_back(name);
        // One such character is enough; going on would list the name again.
        break;
      }
    }
  });
  return names;
}

std::map<std::string, std::vector<testing_support::SenderRun>> RunsById(const std::string& senderDir) {
  std::map<std::string, std::vector<testing_support::SenderRun>> runs;
  for (const auto& run : testing_support::ReadJournal(senderDir)) runs[run.id].push_back(run);
  return runs;
}

}  // namespace reliability
