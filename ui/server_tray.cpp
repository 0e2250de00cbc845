// CServerTray: the running flag greys the tray menu's Start or Stop.
#include "ui/server_tray.h"

#include "engine/engine_globals.h"
#include "res/resource.h"

CServerTray g_TrayIcon;

void GreyRunCommands(HMENU popup, bool scanning) {
  ::EnableMenuItem(popup, scanning ? ID_START : ID_STOP, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

void CServerTray::CustomizeMenu(HMENU popup) { GreyRunCommands(popup, g_bScanning.load() != 0); }
