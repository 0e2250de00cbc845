// Serial port discovery from the system's list of MS-DOS device names.
#include "settings/com_port_discovery.h"

#include <climits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsComDeviceName(std::string_view name) {
  return name.size() > 3 && AsciiUpper(name[0]) == 'C' && AsciiUpper(name[1]) == 'O' && AsciiUpper(name[2]) == 'M';
}

// Numbers outside the table are dropped here, so callers may pass whatever a name held, negative
// or saturated.
void Flag(unsigned char* pPresent, int nSize, int port) {
  if (pPresent && port >= 0 && port < nSize) pPresent[port] = 1;
}

bool BufferTooSmall(DWORD error) { return error == ERROR_INSUFFICIENT_BUFFER || error == ERROR_MORE_DATA; }

}  // namespace

DWORD QuerySystemDeviceNames(char* buffer, DWORD room, DWORD* error) {
  const DWORD got = QueryDosDeviceA(nullptr, buffer, room);
  *error = got ? ERROR_SUCCESS : GetLastError();
  return got;
}

bool ReadDeviceNames(const DeviceNameQuery& query, std::vector<char>* names, DWORD* error, DWORD firstRoom,
                     DWORD maxRoom) {
  names->clear();
  *error = ERROR_INSUFFICIENT_BUFFER;
  for (DWORD room = firstRoom; room > 0 && room <= maxRoom;) {
    names->assign(room, '\0');
    DWORD queryError = ERROR_SUCCESS;
    const DWORD got = query(names->data(), room, &queryError);
    if (got > 0) {
      // Cut to what was stored, and never beyond room, so the walk sees no padding as names.
      names->resize(got < room ? got : room);
      *error = ERROR_SUCCESS;
      return true;
    }
    // A failure without a reason is still a failure, never "the list is empty".
    *error = queryError != ERROR_SUCCESS ? queryError : ERROR_GEN_FAILURE;
    // The query's own error decides, so a failure without a reason ends the loop. At maxRoom the
    // next size would be maxRoom again, for ever.
    if (!BufferTooSmall(queryError) || room == maxRoom) break;
    // Comparing with half the limit keeps the doubling from overflowing, and the last ask gets
    // exactly maxRoom. With the defaults, 65536 doubles eight times to reach it.
    room = room <= maxRoom / 2 ? room * 2 : maxRoom;
  }
  names->clear();
  return false;
}

int CountComDevices(const char* names, size_t length, unsigned char* pPresent, int nSize) {
  int count = 0;
  // Null names become an empty view, whatever length says, and count as 0.
  const std::string_view all(names, names ? length : 0);
  for (size_t at = 0; at < all.size() && all[at] != '\0';) {
    const size_t end = all.find('\0', at);
    const std::string_view name = all.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // Steps over the name and its zero: after "COM3" at 0 the next name starts at 5. A last name
    // without a zero puts at past the end, which ends the loop.
    at += name.size() + 1;
    if (!IsComDeviceName(name)) continue;
    bool found = false;
    // found is not looked at: "COMX" reads as 0, flags entry 0 and still counts.
    Flag(pPresent, nSize, ReadLeadingInt(name.substr(3), &found));
    ++count;
  }
  return count;
}

int ReadLeadingInt(std::string_view text, bool* found) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  // The negative side reaches one further: 2147483648 against 2147483647.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  *found = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    *found = true;
    value = value * 10 + (text[at] - '0');
    // Clamped at each digit, value stays small enough that the next multiplication by ten cannot
    // overflow, however many digits follow.
    if (value > limit) value = limit;
  }
  return static_cast<int>(negative ? -value : value);
}
