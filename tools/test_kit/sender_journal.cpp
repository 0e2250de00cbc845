// The sender stand-in's journal read back, and the receipts it answers.
#include "tools/test_kit/sender_journal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/test_kit/files.h"

namespace testing_support {

// Reads "key=value" fields; the file field runs up to " serial=", so paths may hold blanks.
std::vector<SenderRun> ReadJournal(const std::string& dir) {
  std::vector<SenderRun> runs;
  // ReadTextFile gives empty text for a journal that does not exist yet, so the result is then an
  // empty list.
  std::istringstream in(ReadTextFile(dir + "vintrawin.journal"));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // Takes what lies between key and the first next after it, or the rest of the line when next
    // is null or not found. A missing key gives empty text. The leading blank in most keys keeps
    // them from matching inside a longer word.
    auto field = [&line](const char* key, const char* next) {
      const size_t at = line.find(key);
      if (at == std::string::npos) return std::string();
      const size_t begin = at + std::strlen(key);
      const size_t end = next ? line.find(next, begin) : std::string::npos;
      return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    };
    SenderRun run;
    run.argc = std::atoi(field("argc=", " ").c_str());
    run.file = field(" file=", " serial=");
    run.serial = field(" serial=", " port=");
    run.port = field(" port=", " size=");
    run.size = std::atoll(field(" size=", " ").c_str());
    run.exitCode = std::strtoul(field(" exit=", " ").c_str(), nullptr, 10);
    run.id = field(" id=", " started=");
    run.startedMs = std::strtoull(field(" started=", " show=").c_str(), nullptr, 10);
    const std::string show = field(" show=", nullptr);
    // An empty field must not reach atoi, whose 0 would read as SW_HIDE.
    run.show = show.empty() ? -1 : std::atoi(show.c_str());
    runs.push_back(run);
  }
  return runs;
}

std::string ReceiptText(unsigned long exitCode, unsigned long sleepMs) {
  char text[128];
  // The directives come first because the sender stops looking for them at the first line without
  // '#', here "RECEIPT".
  std::snprintf(text, sizeof(text), "#exit %lu\n#sleep %lu\nRECEIPT\n", exitCode, sleepMs);
  return text;
}

}  // namespace testing_support
