// CServerTray: the running state greys the tray menu's Start or Stop and is told in the tooltip.
#include "ui/server_tray.h"

#include "res/resource.h"
#include "ui/status_text.h"
#include "ui/ui_globals.h"

CServerTray g_TrayIcon;

void GreyRunCommands(HMENU popup, bool scanning) {
  ::EnableMenuItem(popup, scanning ? ID_START : ID_STOP, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

std::string RunStateTooltip(const std::string& title, const TraySummary& summary, size_t room) {
  const int ports = summary.nPorts;
  const std::string state =
      title + (summary.bScanning ? " - scanning " + std::to_string(ports) + (ports == 1 ? " port" : " ports") : " - stopped");
  if (!summary.bCounts) return state;
  const std::string full =
      state + " " + Dash() + " " + CountsText(summary.nPrinted, summary.nFailed) + " today";
  return full.size() < room ? full : state;
}

void CServerTray::ShowSummary(const std::string& title, const TraySummary& summary) {
  {
    std::lock_guard<std::mutex> lock(m_titleLock);
    m_strBalloonTitle = RunStateTooltip(title, summary, kBalloonTitleRoom);
  }
  SetTooltipText(RunStateTooltip(title, summary, TipRoom()).c_str());
}

std::string CServerTray::BalloonTitle() const {
  {
    std::lock_guard<std::mutex> lock(m_titleLock);
    if (!m_strBalloonTitle.empty()) return m_strBalloonTitle;
  }
  return GetTooltipText();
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
