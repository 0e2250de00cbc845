// CServerTray: the running state greys the tray menu's Start or Stop and is told in the tooltip.
#include "ui/server_tray.h"

#include "res/resource.h"
#include "ui/ui_globals.h"

CServerTray g_TrayIcon;

void GreyRunCommands(HMENU popup, bool scanning) {
  ::EnableMenuItem(popup, scanning ? ID_START : ID_STOP, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

std::string RunStateTooltip(const std::string& title, bool scanning, int ports) {
  if (!scanning) return title + " - stopped";
  return title + " - scanning " + std::to_string(ports) + (ports == 1 ? " port" : " ports");
}

std::string FinishingTooltip(const std::string& title, const std::vector<int>& ports) {
  std::string names;
  for (size_t i = 0; i < ports.size(); ++i) {
    if (i > 0) names += i + 1 == ports.size() ? " and " : ", ";
    names += "COM" + std::to_string(ports[i]);
  }
  return title + " - finishing the print on " + names + " before quitting";
}

void CServerTray::CustomizeMenu(HMENU popup) { GreyRunCommands(popup, ScanningNow()); }
