// FormatSystemError: FormatMessageA from the system's message table, bounded by the caller's room.
#include "classlib/system_error.h"

#include <cstring>

void FormatSystemError(DWORD dwError, char* message, size_t room) {
  const size_t used = std::strlen(message);
  if (used + 1 >= room) return;
  char text[512];
  const DWORD got = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError,
                                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
  const char* source = got ? text : "No status information.\r\n";
  const size_t length = std::strlen(source);
  const size_t free = room - used - 1;
  if (length <= free) {
    std::memcpy(message + used, source, length + 1);
    return;
  }
  // Cut the text, not the line end.
  if (free < 2) {
    message[used] = '\0';
    return;
  }
  std::memcpy(message + used, source, free - 2);
  std::memcpy(message + used + free - 2, "\r\n", 3);
}
