// Serial port discovery: the device list on the NT family, probing \\.\COMn elsewhere.
#include "settings/com_ports.h"

#include <cstdio>

int ParseComNumber(const char* text) {
  int n = 0;
  return std::sscanf(text, "COM%d", &n) == 1 ? n : 0;
}
