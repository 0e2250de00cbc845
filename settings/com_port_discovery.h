// The parts of serial port discovery, each usable on hand-made input: the system's device list,
// fetched with a growing buffer, then walked.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>
#include <vector>

// One ask for the names of all MS-DOS devices, with QueryDosDeviceA's contract: fills buffer
// (room characters) and returns the characters stored, or 0 with the system error in *error.
using DeviceNameQuery = std::function<DWORD(char* buffer, DWORD room, DWORD* error)>;
DWORD QuerySystemDeviceNames(char* buffer, DWORD room, DWORD* error);

constexpr DWORD kDeviceListFirstRoom = 65536;
constexpr DWORD kDeviceListMaxRoom = 1u << 24;

// Fetches the device names into *names (exactly the characters the query stored). While the
// query says the buffer is too small, asks again with twice the room, up to maxRoom. False on any
// other failure and past maxRoom, with the last system error in *error.
bool ReadDeviceNames(const DeviceNameQuery& query, std::vector<char>* names, DWORD* error,
                     DWORD firstRoom = kDeviceListFirstRoom, DWORD maxRoom = kDeviceListMaxRoom);

// Walks zero-terminated names, one after another, until an empty name or the end of length
// characters. A name longer than 3 characters that starts with "COM" in any case counts; its
// number is read as atoi reads it (0 without digits) and flagged when 0 <= n < nSize.
// Returns the count of names that counted. pPresent may be null (count only).
int CountComDevices(const char* names, size_t length, unsigned char* pPresent, int nSize);

// A decimal integer at the start of text as atoi and "%d" read it: white space, an optional sign,
// digits up to the first other character. *found is false (and the result 0) without digits.
// Saturates at INT_MAX/INT_MIN instead of overflowing.
int ReadLeadingInt(std::string_view text, bool* found);
