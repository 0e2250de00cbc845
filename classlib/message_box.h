// AfxMessageBox: message boxes captioned with the application's title.
#pragma once

#include <windows.h>

// Shows text in a message box owned by the active top-level window (none when there is none),
// captioned with the application's title (CWinApp::m_pszAppName). A box without an icon of
// its own gets the warning icon. Returns the button pressed (IDOK, IDYES, ...), 0 on failure.
int AfxMessageBox(const char* text, UINT type = MB_OK);
// The same with the text of a string table entry; an empty text when there is none.
int AfxMessageBox(UINT stringId, UINT type = MB_OK);

// The window a dialog without a parent of its own is owned by: the top-level window that is
// active on this thread, or nullptr.
HWND AfxGetOwnerWindow();
