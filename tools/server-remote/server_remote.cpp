// Drives a running server from outside, as the demo needs:
//   server_remote wait [seconds]   waits until the main window exists (exit 0) or times out (exit 1)
//   server_remote log              prints the text of the log view
//   server_remote close [seconds]  closes the window, answers the quit question Yes, waits until it is gone
//   server_remote command N        sends command N (32772 Start, 32773 Stop, 32784 Restart)
//   server_remote apply            marks the Setup page changed and presses Apply
//   server_remote page N           brings page N to the front (0 Setup, 1 Log)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/server_window/server_window.h"

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
  bool ok = false;
  if (command == "wait") {
    ok = server_window::WaitForMainWindow(seconds);
  } else if (command == "log") {
    std::string text;
    ok = server_window::ReadLog(&text);
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else if (command == "close") {
    ok = server_window::Close(seconds);
  } else if (command == "command" && argc > 2) {
    ok = server_window::SendCommand(std::atoi(argv[2]));
  } else if (command == "apply") {
    ok = server_window::Apply();
  } else if (command == "page" && argc > 2) {
    ok = server_window::ShowPage(std::atoi(argv[2]));
  } else {
    std::fprintf(stderr, "usage: server_remote wait|log|close [seconds] | command N | apply | page N\n");
    return 2;
  }
  return ok ? 0 : 1;
}
