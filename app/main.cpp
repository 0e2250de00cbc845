// FiscalServer.exe: the one application object and the process entry that hands over to it.
#include <windows.h>

#include "ui/server_app.h"

CServerApp theApp;

// Here rather than only in the class layer's library: a linker pulls nothing from a static
// library for the runtime's own reference to WinMain.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int cmdShow) {
  return AfxWinMain(instance, commandLine, cmdShow);
}
