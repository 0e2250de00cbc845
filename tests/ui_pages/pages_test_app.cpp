// The page tests' application object: the program's title, so message boxes carry its caption.
#include "classlib/win_app.h"
#include "pages_fixture.h"

namespace {

class CPagesTestApp : public CWinApp {
 public:
  CPagesTestApp() {
    SetAppName(pages_tests::AppTitle().c_str());
    // The Log page's view is a rich edit control.
    AfxInitRichEdit();
  }
};

CPagesTestApp theApp;

}  // namespace
