// What a tooltip's user meets: the pointer over a control, and whether a tool watches the control.
#pragma once

#include <windows.h>

namespace testing_support {

// Moves the pointer over the control's centre (a tooltip looks where the pointer is before it
// shows) and returns that point in the control's client coordinates.
POINT PointerOverCentre(HWND control);

// Whether the window still has its class's own procedure: no tool (nor anything else) subclassed
// it, so its messages reach it without a detour.
bool HasOwnProcedure(HWND window);

}  // namespace testing_support
