// The process entry of a windowed program: hands over to the application object.
#include "classlib/win_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int cmdShow) {
  return AfxWinMain(instance, commandLine, cmdShow);
}
