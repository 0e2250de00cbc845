// The application object of the main window's tests: the title and an ID_HELP entry, as the server's.
#include "classlib/win_app.h"

namespace {

class CMainTestApp : public CWinApp {
 public:
  CMainTestApp() : CWinApp("Ostrel Fiscal Printer Server v1.1") {}
  BOOL InitInstance() override { return FALSE; }
  const MessageMap* GetMessageMap() const override {
    static const MessageMapEntry entries[] = {
        MapCommand<ID_HELP, &CWinApp::OnHelp>(),
    };
    static const MessageMap map(CWinApp::GetMessageMap(), entries);
    return &map;
  }
};

CMainTestApp theApp;

}  // namespace
