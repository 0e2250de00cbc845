// Writing and reading the receipt journal's lines.
#include "engine/journal_records.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/file_names.h"

namespace {

// FNV-1a: cheap, and any cut, zeroed or overwritten byte changes it.
unsigned long CheckOf(const std::string& text, size_t length) {
  unsigned long hash = 2166136261ul;
  for (size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(text[i]);
    hash = (hash * 16777619ul) & 0xFFFFFFFFul;
  }
  return hash;
}

std::string Sealed(const std::string& fields) {
  char check[16];
  std::snprintf(check, sizeof(check), "\t#%08lX\r\n", CheckOf(fields, fields.size()));
  return fields + check;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

bool ReadNumber(const std::string& text, ULONGLONG* value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  *value = std::strtoull(text.c_str(), &end, 10);
  return end && *end == '\0';
}

// The fields of a whole line: its check field verified and removed; a line of the earlier format
// (no check field) must have exactly the fields of its kind.
bool WholeFields(const std::string& line, std::vector<std::string>* fields) {
  if (line.find('\0') != std::string::npos) return false;
  *fields = SplitTabs(line);
  const std::string& last = fields->back();
  if (fields->size() > 1 && last.size() == 9 && last[0] == '#') {
    char* end = nullptr;
    const unsigned long check = std::strtoul(last.c_str() + 1, &end, 16);
    if (!end || *end != '\0' || check != CheckOf(line, line.size() - 10)) return false;
    fields->pop_back();
    return true;
  }
  const size_t count = fields->size();
  const std::string& kind = fields->front();
  return (kind == "S" && count == 10) || (kind == "E" && count == 4) || (kind == "C" && count == 3);
}

// Applies one whole line; false when it is not a record.
bool Apply(const std::vector<std::string>& fields, JournalReading* reading) {
  ULONGLONG id = 0;
  if (fields.size() < 2 || !ReadNumber(fields[1], &id) || id == 0 || id > 0xFFFFFFFFu) return false;
  const unsigned nId = static_cast<unsigned>(id);
  const std::string& kind = fields[0];
  ULONGLONG values[5] = {};
  auto numbers = [&](size_t first, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (!ReadNumber(fields[first + i], &values[i])) return false;
    }
    return true;
  };
  if (kind == "S" && fields.size() == 10 && numbers(2, 5)) {
    Receipt receipt;
    receipt.nId = nId;
    receipt.state = ReceiptState::kSent;
    receipt.bJournaled = true;
    receipt.file.nPort = static_cast<int>(values[0]);
    receipt.file.identity.nSize = values[1];
    receipt.file.identity.nLastWrite = values[2];
    receipt.file.identity.dwVolume = static_cast<DWORD>(values[3]);
    receipt.file.identity.nIndex = values[4];
    receipt.file.strSent = AnsiForLog(WideFromUtf8(fields[7]));
    receipt.file.wstrBase = WideFromUtf8(fields[8]);
    receipt.file.wstrName = WideFromUtf8(fields[9]);
    receipt.strKey = ReceiptKey(receipt.file.identity, receipt.file.FullPath());
    reading->open[nId] = std::move(receipt);
  } else if (kind == "P" && fields.size() == 4 && numbers(2, 2)) {
    const auto it = reading->open.find(nId);
    if (it != reading->open.end() && it->second.state == ReceiptState::kSent) {
      it->second.state = ReceiptState::kRunning;
      it->second.dwPid = static_cast<DWORD>(values[0]);
      it->second.nSenderStarted = values[1];
    }
  } else if (kind == "E" && fields.size() == 4 && numbers(2, 2)) {
    const auto it = reading->open.find(nId);
    if (it != reading->open.end()) {
      it->second.state = ReceiptState::kEnded;
      it->second.dwCode = static_cast<DWORD>(values[0]);
      it->second.dwSysError = static_cast<DWORD>(values[1]);
    }
  } else if (kind == "C" && fields.size() == 3) {
    reading->open.erase(nId);
  } else {
    return false;
  }
  if (nId >= reading->nNextId) reading->nNextId = nId + 1;
  return true;
}

// A send record that cannot be read whole may still name its file: that file may have printed.
bool Salvage(const std::string& line, std::vector<Receipt>* salvaged) {
  std::vector<std::string> fields = SplitTabs(line);
  if (fields.size() < 10 || fields[0] != "S" || fields[8].empty() || fields[9].empty()) return false;
  Receipt receipt;
  receipt.state = ReceiptState::kSent;
  receipt.bJournaled = true;
  ULONGLONG port = 0;
  receipt.file.nPort = ReadNumber(fields[2], &port) && port <= 255 ? static_cast<int>(port) : 0;
  receipt.file.strSent = AnsiForLog(WideFromUtf8(fields[7]));
  receipt.file.wstrBase = WideFromUtf8(fields[8]);
  // The check field, when the line has one, is not part of the name.
  const std::string& name = fields.size() > 10 ? fields[9] : fields[9].substr(0, fields[9].find('\0'));
  receipt.file.wstrName = WideFromUtf8(name);
  receipt.strKey = ReceiptKey(FileIdentity(), receipt.file.FullPath());
  salvaged->push_back(std::move(receipt));
  return true;
}

}  // namespace

std::string SentRecord(const Receipt& receipt) {
  const ReceiptFile& file = receipt.file;
  const FileIdentity& id = file.identity;
  return Sealed("S\t" + std::to_string(receipt.nId) + "\t" + std::to_string(file.nPort) + "\t" +
                std::to_string(id.nSize) + "\t" + std::to_string(id.nLastWrite) + "\t" + std::to_string(id.dwVolume) +
                "\t" + std::to_string(id.nIndex) + "\t" + Utf8FromWide(WideFromAnsi(file.strSent)) + "\t" +
                Utf8FromWide(file.wstrBase) + "\t" + Utf8FromWide(file.wstrName));
}

std::string RunningRecord(const Receipt& receipt) {
  return Sealed("P\t" + std::to_string(receipt.nId) + "\t" + std::to_string(receipt.dwPid) + "\t" +
                std::to_string(receipt.nSenderStarted));
}

std::string EndedRecord(const Receipt& receipt) {
  return Sealed("E\t" + std::to_string(receipt.nId) + "\t" + std::to_string(receipt.dwCode) + "\t" +
                std::to_string(receipt.dwSysError));
}

std::string ClosedRecord(unsigned nId, const char* where) {
  return Sealed("C\t" + std::to_string(nId) + "\t" + where);
}

std::string OpenRecords(const Receipt& receipt) {
  std::string text = SentRecord(receipt);
  if (receipt.dwPid != 0) text += RunningRecord(receipt);
  if (receipt.state == ReceiptState::kEnded || receipt.state == ReceiptState::kUnfiled) text += EndedRecord(receipt);
  return text;
}

JournalReading ReadJournalText(const std::string& text) {
  JournalReading reading;
  size_t badSinceWhole = 0;
  std::vector<Receipt> salvaged;
  for (size_t from = 0; from < text.size();) {
    const size_t newline = text.find('\n', from);
    if (newline == std::string::npos) break;  // a last line without its end was cut
    std::string line = text.substr(from, newline - from);
    from = newline + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A record appended after a stretch of zeros that a power cut left is still a record.
    const size_t start = line.find_first_not_of('\0');
    std::vector<std::string> fields;
    if (start != std::string::npos && WholeFields(line.substr(start), &fields) && Apply(fields, &reading)) {
      reading.nBadRecords += badSinceWhole;
      badSinceWhole = 0;
      reading.nWholeBytes = from;
    } else {
      ++badSinceWhole;
      // A line with its end was on the disk whole once: a send it held may have started. A cut
      // last line never did: a send's record is on the disk before its sender starts.
      if (start != std::string::npos) Salvage(line.substr(start), &salvaged);
    }
  }
  reading.bDamagedEnd = reading.nWholeBytes < text.size();
  // Numbered after every record read, so none takes the number of another.
  for (Receipt& receipt : salvaged) {
    receipt.nId = reading.nNextId++;
    reading.open[receipt.nId] = std::move(receipt);
  }
  return reading;
}
