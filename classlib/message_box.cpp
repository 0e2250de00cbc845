// AfxMessageBox: the title as caption, the active window as owner, the warning icon by default.
#include "classlib/message_box.h"

#include "classlib/cstring.h"
#include "classlib/win_app.h"

HWND AfxGetOwnerWindow() {
  HWND active = GetActiveWindow();
  return active ? GetAncestor(active, GA_ROOT) : nullptr;
}

int AfxMessageBox(const char* text, UINT type) {
  if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
  const CWinApp* app = AfxGetApp();
  const char* caption = app ? app->m_pszAppName : "";
  return MessageBoxA(AfxGetOwnerWindow(), text ? text : "", caption, type);
}

int AfxMessageBox(UINT stringId, UINT type) {
  CString text;
  text.LoadString(stringId);
  return AfxMessageBox(text, type);
}
