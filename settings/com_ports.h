// Serial port discovery and port labels ("COM<n>").
#pragma once

#include <array>
#include <string>

// Entries of a presence table: indices 0 to 255, real ports are 1 to 255.
constexpr int kPortTableSize = 256;
constexpr int kFirstPort = 1;
constexpr int kLastPort = 255;

// Flag n is 1 when port n is present.
using PortPresence = std::array<unsigned char, kPortTableSize>;

// Fills pPresent[0..nSize) with the serial ports present now (fetched anew, never cached) and
// returns how many were found, also those whose number has no flag (0 or nSize and above).
// They come from the system's list of MS-DOS device names (QueryDosDeviceA); a port another
// program holds open is listed too. No port is opened to find it.
int EnumComPorts(unsigned char* pPresent, int nSize);
inline int EnumComPorts(PortPresence& present) { return EnumComPorts(present.data(), kPortTableSize); }

// The port number of a label, read as "COM%d" reads it: "COM" in capitals, then optional white
// space, an optional sign and digits; whatever follows is ignored ("COM12x" is 12). 0 when the
// text is not a label ("com7", "COM", "", null). A number beyond int saturates at INT_MAX/INT_MIN.
int ParseComNumber(const char* text);

// The label of port n: "COM<n>", also the name of its section in the server's settings file.
std::string PortLabel(int port);
