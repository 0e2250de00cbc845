// Serial port discovery and port labels.
#include "settings/com_ports.h"

#include <cstdio>
#include <cstring>

#include "settings/com_port_discovery.h"

int EnumComPorts(unsigned char* pPresent, int nSize) {
  return EnumComPortsBy(CurrentDiscovery(), pPresent, nSize);
}

int ParseComNumber(const char* text) {
  if (!text || std::strncmp(text, "COM", 3) != 0) return 0;
  bool found = false;
  const int n = ReadLeadingInt(text + 3, &found);
  return found ? n : 0;
}

std::string PortLabel(int port) {
  char label[16];
  std::snprintf(label, sizeof(label), "COM%d", port);
  return label;
}
