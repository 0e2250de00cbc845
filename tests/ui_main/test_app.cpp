// The application object of these tests is the server's own, titled as its start-up titles it.
#include "ui/server_app.h"

CServerApp theApp;

namespace {

// The sheet tests run without start-up; their message boxes still carry the server's caption.
const bool g_titled = (theApp.SetAppName("Ostrel Fiscal Printer Server v1.1"), true);

}  // namespace
