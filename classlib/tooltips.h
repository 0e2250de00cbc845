// Tooltips of a window's controls: creating the tooltip and answering its text requests.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Which of a window's controls get a tool, and how each tool learns of the mouse.
struct ToolTipTools {
  // A control's text is the string numbered like the control plus this offset; a control without
  // such a string gets no tool, as its tooltip would show nothing.
  UINT stringOffset = 0;
  // A control that tells its owner of its own mouse messages (a rich edit with ENM_MOUSEEVENTS):
  // its tool leaves it alone, and the owner passes those messages on with RelayToolTipEvent.
  // Every other tool watches its control by subclassing it, which puts a property look-up in
  // front of every message the control gets (under Wine a call into its server process); a log
  // view gets dozens of messages for each line it takes.
  HWND relayedByOwner = nullptr;
};

// Creates a tooltip owned by owner (destroyed with it) with one tool for each direct child
// control that has a text and is not itself a dialog (a property sheet's pages are not tools).
// Each tool asks owner for its text (LPSTR_TEXTCALLBACK). nullptr when the tooltip cannot be
// created.
HWND CreateControlToolTips(HWND owner, const ToolTipTools& tools);

// Passes one of control's mouse messages on to the tooltip, as a tool that watches its control
// would (the tooltip shows and hides from them).
void RelayToolTipEvent(HWND tip, HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// The tool a TTN_NEEDTEXTA/W asks about: the control number when the tool is a window.
UINT ToolTipControlId(const NMHDR* hdr);

// Puts text into the request's own buffer, at most 79 characters and the terminator; for the
// wide request converted from the ANSI code page.
void SetToolTipText(NMHDR* hdr, const char* text);
