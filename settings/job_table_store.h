// The port job table's store in the server's settings file: loading the jobs of present ports,
// and the apply rule for "path".
#pragma once

#include <string>
#include <vector>

#include "settings/apply_result.h"
#include "settings/com_ports.h"
#include "settings/ini_file.h"

// One row of the job table: the port label "COM<n>" and its paths text.
struct JobRow {
  std::string label;
  std::string paths;
};

// The jobs of the ports flagged present, in port order: a row for every port whose "path" is not
// empty, with at most 2599 characters of it. Jobs of absent ports stay in the file, unseen.
std::vector<JobRow> LoadJobTable(const CIniFile& ini, const PortPresence& present);

// Stores the rows, in their order, each paths text in full as "path" of the section its label
// names; then writes an empty "path" for every port flagged present that no row names. Absent
// ports named by no row keep their "path"; no other key is touched. Every write is tried, also
// after a failure; the result tells whether all of them succeeded.
ApplyResult StoreJobTable(const CIniFile& ini, const std::vector<JobRow>& rows, PortPresence present);
