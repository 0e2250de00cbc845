// Start's view of the pages' published settings, in plain types the engine's request is made from.
#include "ui/start_settings.h"

#include "ui/ui_globals.h"

StartSettings ReadStartSettings() {
  StartSettings settings;
  if (g_pPortList)
    for (JobRow& row : ReadJobRows(*g_pPortList)) settings.rows.emplace_back(std::move(row.label), std::move(row.paths));
  settings.logFile = g_strLogFile.Str();
  settings.balloon = g_bBalloon != 0;
  return settings;
}
