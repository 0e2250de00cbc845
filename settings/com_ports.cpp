// Serial port discovery and port labels.
#include "settings/com_ports.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "settings/com_port_discovery.h"

int EnumComPorts(unsigned char* pPresent, int nSize) {
  // Cleared before the query, so a failed one leaves no flags from an earlier call.
  for (int i = 0; pPresent && i < nSize; ++i) pPresent[i] = 0;
  std::vector<char> names;
  DWORD error = ERROR_SUCCESS;
  if (!ReadDeviceNames(QuerySystemDeviceNames, &names, &error)) return 0;
  return CountComDevices(names.data(), names.size(), pPresent, nSize);
}

int ParseComNumber(const char* text) {
  // Capitals only, unlike the walk over device names, which takes any case.
  if (!text || std::strncmp(text, "COM", 3) != 0) return 0;
  bool found = false;
  const int n = ReadLeadingInt(text + 3, &found);
  return found ? n : 0;
}

std::string PortLabel(int port) {
  // The longest label, "COM-2147483648", needs 15 characters with its zero.
  char label[16];
  std::snprintf(label, sizeof(label), "COM%d", port);
  return label;
}
