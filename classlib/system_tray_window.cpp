// CSystemTray: hiding a window into the notification area and bringing it back.
#include "classlib/system_tray.h"

namespace {

// Where the caption rectangle flies to: the notification area, else the whole taskbar, else a
// small square at the bottom right of the work area (also when the taskbar is an empty window).
RECT NotificationAreaRect() {
  RECT rect = {};
  if (HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr)) {
    HWND area = FindWindowExA(taskbar, nullptr, "TrayNotifyWnd", nullptr);
    if (GetWindowRect(area ? area : taskbar, &rect) && !IsRectEmpty(&rect)) return rect;
  }
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0)) {
    rect.right = GetSystemMetrics(SM_CXSCREEN);
    rect.bottom = GetSystemMetrics(SM_CYSCREEN);
  }
  const int side = GetSystemMetrics(SM_CYCAPTION);
  rect.left = rect.right - side;
  rect.top = rect.bottom - side;
  return rect;
}

}  // namespace

bool CSystemTray::SystemAnimatesWindows() const {
  ANIMATIONINFO info = {};
  info.cbSize = sizeof(info);
  return SystemParametersInfoA(SPI_GETANIMATION, sizeof(info), &info, 0) && info.iMinAnimate != 0;
}

void CSystemTray::DrawCaptionAnimation(HWND wnd, const RECT& from, const RECT& to) {
  DrawAnimatedRects(wnd, IDANI_CAPTION, &from, &to);
}

void CSystemTray::AnimateCaption(HWND wnd, bool toTray, bool forceAnimation) {
  // A minimised window has no rectangle of its own to fly from or to.
  if (IsIconic(wnd) || !(forceAnimation || SystemAnimatesWindows())) return;
  RECT window = {};
  if (!GetWindowRect(wnd, &window)) return;
  const RECT tray = NotificationAreaRect();
  if (toTray) {
    DrawCaptionAnimation(wnd, window, tray);
  } else {
    DrawCaptionAnimation(wnd, tray, window);
  }
}

bool CSystemTray::HideToTray(HWND wnd, bool forceAnimation) {
  if (!IsWindow(wnd)) return false;
  AnimateCaption(wnd, true, forceAnimation);
  // A hidden window has no taskbar button.
  ShowWindow(wnd, SW_HIDE);
  return true;
}

bool CSystemTray::RestoreFromTray(HWND wnd, bool forceAnimation) {
  if (!IsWindow(wnd)) return false;
  AnimateCaption(wnd, false, forceAnimation);
  ShowWindow(wnd, IsIconic(wnd) ? SW_RESTORE : SW_SHOW);
  SetActiveWindow(wnd);
  SetForegroundWindow(wnd);
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return true;
}
