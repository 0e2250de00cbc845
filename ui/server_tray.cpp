// CServerTray: the running state greys the tray menu's Start or Stop and is told in the tooltip.
#include "ui/server_tray.h"

#include <cstdio>

#include "res/resource.h"
#include "ui/status_text.h"
#include "ui/ui_globals.h"

// One summary of the running state is turned into two texts by the same builder, each cut to its
// own room: the icon's tooltip and the balloon title. The title is stored under m_titleLock, and
// until one has been stored BalloonTitle falls back to the current tooltip.
CServerTray g_TrayIcon;

// Greys one item and enables neither, so popup must arrive with both enabled.
void GreyRunCommands(HMENU popup, bool scanning) {
  ::EnableMenuItem(popup, scanning ? ID_START : ID_STOP, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

std::string RunStateTooltip(const std::string& title, const TraySummary& summary, size_t room) {
  const int ports = summary.nPorts;
  std::string tip = title + " - stopped";
  if (summary.bScanning) {
    // A negative nPrinting counts as all printing; 2 of 3 gives "scanning 2 of 3 ports", 3 of 3
    // "scanning 3 ports".
    const bool allPrint = summary.nPrinting < 0 || summary.nPrinting >= ports;
    tip = title + " - scanning " + (allPrint ? "" : std::to_string(summary.nPrinting) + " of ") + std::to_string(ports) +
          (ports == 1 ? " port" : " ports");
  }
  // The problems weigh more than the counts: when room lacks, the counts go first.
  std::vector<std::string> more;
  if (summary.nProblems > 0) {
    char since[8];
    std::snprintf(since, sizeof(since), "%02u:%02u", summary.problemsSince.wHour % 24u, summary.problemsSince.wMinute % 60u);
    more.push_back(std::to_string(summary.nProblems) + (summary.nProblems == 1 ? " problem" : " problems") + " since " + since);
  }
  if (summary.bCounts) more.push_back(CountsText(summary.nPrinted, summary.nFailed) + " today");
  for (const std::string& part : more) {
    const std::string longer = tip + " " + Dash() + " " + part;
    // Parts are added whole, leaving one character of room for the terminator; the title and state
    // before them are not measured.
    if (longer.size() >= room) break;
    tip = longer;
  }
  return tip;
}

void CServerTray::ShowSummary(const std::string& title, const TraySummary& summary) {
  {
    // The lock covers the stored title alone and is released before the tooltip is set.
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
    // Ports 1, 3 and 8 give "COM1, COM3 and COM8".
    if (i > 0) names += i + 1 == ports.size() ? " and " : ", ";
    names += "COM" + std::to_string(ports[i]);
  }
  return title + " - finishing the print on " + names + " before quitting";
}

void CServerTray::CustomizeMenu(HMENU popup) { GreyRunCommands(popup, ScanningNow()); }
