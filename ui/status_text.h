// The words the window and the tray use for each port's state: the Setup page's "Status" column
// and the counts of the tray's tooltip.
#pragma once

#include <string>

#include "engine/run_control.h"

// The em dash in the system's code page, or "-" where the code page has none.
const char* Dash();

// "152 printed, 1 failed".
std::string CountsText(unsigned printed, unsigned failed);

// How a Status cell is drawn: plain, red for a port in trouble, grey while it is not scanned.
enum class StatusLook { kPlain, kTrouble, kIdle };

struct StatusCell {
  std::string text;
  StatusLook look = StatusLook::kPlain;
};

// The cell of one port: its condition when it is not simply scanning, today's counts, and the
// last receipt's time and outcome, e.g. "2 printed, 1 failed; 14:05 timeout — check the printer".
StatusCell PortStatusCell(const PortStatus& status);
