// Serial port discovery and port labels ("COM<n>").
#pragma once

// Fills pPresent[0..nSize) with 1 for each serial port present now; returns how many were found.
int EnumComPorts(unsigned char* pPresent, int nSize);

// The port number of a label read as "COM%d"; 0 when the text is not a label ("com7", "COM").
int ParseComNumber(const char* text);
