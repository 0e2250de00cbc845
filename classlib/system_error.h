// FormatSystemError: the system's text for an error code, for log lines.
#pragma once

#include <windows.h>

#include <cstddef>

// Appends the system's text for dwError (in the user's default language, inserts such as %1 left
// as they stand) to the text already in message, or "No status information.\r\n" when the system
// has none. Never writes beyond room; a text that must be cut still ends in "\r\n".
void FormatSystemError(DWORD dwError, char* message, size_t room);
