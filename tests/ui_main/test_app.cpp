// The application object of these tests is the server's own, titled as its start-up titles it.
#include "tools/server_window/server_window.h"
#include "ui/server_app.h"

CServerApp theApp;

namespace {

// The sheet tests run without start-up; their message boxes still carry the server's caption.
const bool g_titled = (theApp.SetAppName(server_window::kAppTitle), true);

}  // namespace
