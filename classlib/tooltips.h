// Tooltips of a window's controls: creating the tooltip and answering its text requests.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Creates a tooltip owned by owner (destroyed with it) with one tool for each direct child
// control that is not itself a dialog (a property sheet's pages are not tools). Each tool asks
// owner for its text (LPSTR_TEXTCALLBACK). nullptr when the tooltip cannot be created.
HWND CreateControlToolTips(HWND owner);

// The tool a TTN_NEEDTEXTA/W asks about: the control number when the tool is a window.
UINT ToolTipControlId(const NMHDR* hdr);

// Puts text into the request's own buffer, at most 79 characters and the terminator; for the
// wide request converted from the ANSI code page.
void SetToolTipText(NMHDR* hdr, const char* text);
