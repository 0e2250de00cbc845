// What a Start reads from the pages at that moment: the job table, the log file and the balloon option.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct StartSettings {
  std::vector<std::pair<std::string, std::string>> rows;  // label "COM<n>" and paths text, in list order
  std::string logFile;                                    // empty: no log file in force
  bool balloon = false;
};

// From g_pPortList (no rows before the Setup page exists), g_strLogFile and g_bBalloon.
StartSettings ReadStartSettings();
