// The pointer over a control, and the control's procedure.
#include "support/tooltip_probe.h"

namespace testing_support {

POINT PointerOverCentre(HWND control) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  POINT at = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  SetCursorPos(at.x, at.y);
  ScreenToClient(control, &at);
  return at;
}

bool HasOwnProcedure(HWND window) {
  return static_cast<ULONG_PTR>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == GetClassLongPtrA(window, GCLP_WNDPROC);
}

}  // namespace testing_support
