// Loading and storing the port job table.
#include "settings/job_table_store.h"

#include "settings/settings_keys.h"
#include "settings/settings_values.h"

std::vector<JobRow> LoadJobTable(const CIniFile& ini, const PortPresence& present) {
  std::vector<JobRow> rows;
  for (int port = kFirstPort; port <= kLastPort; ++port) {
    if (!present[port]) continue;
    std::string paths = ReadPortPaths(ini, port);
    if (!paths.empty()) rows.push_back({PortLabel(port), std::move(paths)});
  }
  return rows;
}

ApplyResult StoreJobTable(const CIniFile& ini, const std::vector<JobRow>& rows, PortPresence present) {
  ApplyResult result;
  for (const JobRow& row : rows) {
    result.Note(ini.WriteString(row.label.c_str(), kKeyPath, row.paths.c_str()), ini.GetPath());
    const int port = ParseComNumber(row.label.c_str());
    if (port >= 0 && port < kPortTableSize) present[port] = 0;
  }
  // A present port without a row lost its job: its path is emptied so it is not loaded again.
  for (int port = kFirstPort; port <= kLastPort; ++port) {
    if (present[port]) result.Note(ini.WriteString(PortLabel(port).c_str(), kKeyPath, kDefaultPath), ini.GetPath());
  }
  return result;
}
