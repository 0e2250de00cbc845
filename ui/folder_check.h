// The start-up's word on a server folder that cannot be written: one red line in the log view.
#pragma once

#include <windows.h>

#include <string>

// "Cannot write in the server's folder \"<folder>\": <the system's reason> The settings and ...\r\n".
std::string UnwritableFolderLine(const std::string& folder, DWORD error);

// Probes the folder of the settings file and, when it cannot be written, appends the line in red
// to the log view. On the view's thread, before any scan worker writes to it. True when said.
bool SayIfSettingsFolderUnwritable(const char* settingsPath, HWND logView);
