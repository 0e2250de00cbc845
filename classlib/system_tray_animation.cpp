// CSystemTray: the icon list and the timer that steps through it.
#include "classlib/system_tray.h"

void CSystemTray::ShowFrame(HICON icon) {
  m_icon = icon;
  if (m_inShell) Notify(NIM_MODIFY, NIF_ICON);
}

bool CSystemTray::SetIcon(HICON icon) {
  if (m_animating) {
    m_restIcon = icon;
    return true;
  }
  if (icon != m_icon) ShowFrame(icon);
  return true;
}

bool CSystemTray::DoSetIconList(HICON first, HICON second) {
  m_frames[0] = first;
  m_frames[1] = second;
  m_frameCount = 2;
  m_frame = 0;
  return true;
}

bool CSystemTray::DoAnimate(UINT frameMs, int seconds) {
  if (m_frameCount == 0 || !m_helper) return false;
  if (!SetTimer(m_helper.get(), kFrameTimer, frameMs > 0 ? frameMs : 1, nullptr)) return false;
  if (!m_animating) {
    // Only a fresh start remembers the icon: a restart keeps the one from before the first start.
    m_restIcon = m_icon;
    m_frame = 0;
    m_animating = true;
  }
  m_timed = seconds >= 0;
  m_animationStart = GetTickCount();
  const DWORD maxSeconds = 0xFFFFFFFFu / 1000;
  const DWORD limit = m_timed ? static_cast<DWORD>(seconds) : 0;
  m_animationMs = (limit < maxSeconds ? limit : maxSeconds) * 1000u;
  return true;
}

bool CSystemTray::DoStopAnimation() {
  if (m_helper) KillTimer(m_helper.get(), kFrameTimer);
  if (!m_animating) return true;
  m_animating = false;
  // A short animation never showed another frame: the shell need not be asked (every ask is a
  // round trip to the taskbar, and a sender that prints at once stops one per receipt).
  if (m_icon != m_restIcon) ShowFrame(m_restIcon);
  return true;
}

void CSystemTray::OnFrameTimer() {
  if (!m_animating) return;
  if (m_timed && GetTickCount() - m_animationStart >= m_animationMs) {
    DoStopAnimation();
    return;
  }
  m_frame = (m_frame + 1) % m_frameCount;
  ShowFrame(m_frames[m_frame]);
}
