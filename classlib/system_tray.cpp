// CSystemTray: the icon's life in the notification area, its tooltip, balloons and helper window.
#include "classlib/system_tray.h"

#include <cstddef>
#include <cstring>

namespace {

// Keeps one notification-area icon in step with the shell. Create makes the hidden helper window,
// stores the icon's fields and adds the icon; later calls build a fresh record from those fields
// and send it with Shell_NotifyIconA. m_state holds what the caller wants and m_inShell whether
// the shell has the icon, so a lost or refused icon can be added again later. The helper window's
// procedure runs queued work, steps the animation and answers the taskbar's return.
constexpr char kHelperClass[] = "SystemTrayHelper";

ATOM RegisterHelperClass(WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kHelperClass;
  return RegisterClassA(&wc);
}

// The shell broadcasts it to top-level windows when the taskbar (re)starts.
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

}  // namespace

TrayShell TrayShell::ForVersion(DWORD platformId, DWORD major, DWORD minor) {
  const bool nt = platformId == VER_PLATFORM_WIN32_NT;
  const bool nt50 = nt && major >= 5;
  const bool nt51 = nt && (major > 5 || (major == 5 && minor >= 1));
  TrayShell shell;
  shell.hasTray = major >= 4;
  shell.balloons = nt50;
  shell.hidesIcons = nt50;
  if (nt51) {
    // Ends the record right after guidItem, leaving out the later hBalloonIcon field, which a 5.1
    // shell does not know.
    shell.dataSize = static_cast<DWORD>(offsetof(NOTIFYICONDATAA, guidItem) + sizeof(GUID));
  } else if (nt50) {
    shell.dataSize = NOTIFYICONDATAA_V2_SIZE;
  } else {
    shell.dataSize = NOTIFYICONDATAA_V1_SIZE;
  }
  shell.tipRoom = nt50 ? 128 : 64;
  return shell;
}

TrayShell TrayShell::Running() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  // An unknown version counts as 4.0 outside the NT family: an icon, but no balloons and no
  // hiding.
  if (!GetVersionExA(&version)) return ForVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 0);
  return ForVersion(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
}

CSystemTray::CSystemTray() : CSystemTray(TrayShell::Running()) {}

CSystemTray::CSystemTray(const TrayShell& shell) : m_shell(shell), m_instance(GetModuleHandleA(nullptr)) {}

CSystemTray::~CSystemTray() {
  RemoveIcon();
  DestroyHelper();
}

void CSystemTray::CopyCut(char* dest, size_t room, const char* src) {
  if (room == 0) return;
  // Stops looking at room - 1 bytes, which keeps one byte for the terminator.
  const size_t length = src ? strnlen(src, room - 1) : 0;
  if (length > 0) std::memcpy(dest, src, length);
  dest[length] = '\0';
}

bool CSystemTray::Create(HWND notifyWnd, UINT callbackMessage, const char* tooltip, HICON icon, UINT id) {
  // Must come before the new values are stored: the deletion names the old icon by m_notifyWnd and
  // m_id.
  RemoveIcon();
  if (!m_helper && !CreateHelper()) return false;
  m_notifyWnd = notifyWnd;
  m_target = notifyWnd;
  m_callbackMessage = callbackMessage;
  m_id = id;
  m_icon = icon;
  {
    std::lock_guard<std::mutex> lock(m_tipLock);
    CopyCut(m_tip, kTipRoom, tooltip);
  }
  // Set before the add, so an icon the shell refuses now is tried again when the taskbar is
  // re-created.
  m_state = IconState::Shown;
  return AddIcon();
}

bool CSystemTray::CreateHelper() {
  // Registered once per process. A failure is remembered too, and every later call then returns
  // false.
  static const ATOM helperClass = RegisterHelperClass(&CSystemTray::HelperProc);
  if (!helperClass) return false;
  // A hidden top-level window rather than a message-only one: only top-level windows hear the
  // shell's broadcasts.
  m_helper.reset(CreateWindowExA(WS_EX_TOOLWINDOW, kHelperClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), this));
  if (!m_helper) return false;
  m_work.Attach(m_helper.get(), kRunQueuedMessage);
  return true;
}

void CSystemTray::DestroyHelper() {
  // The queue is bound only while the window lives, so it is unbound and emptied before the window
  // goes.
  m_work.Detach();
  m_work.Clear();
  m_helper.reset();
  // The frame timer ends with its window.
  m_animating = false;
}

LRESULT CALLBACK CSystemTray::HelperProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE brings the object pointer given to CreateWindowExA. Messages that arrive earlier
  // find no pointer and get default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* tray = reinterpret_cast<CSystemTray*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  // The pointer was read just above, so this last message still reaches the object.
  if (message == WM_NCDESTROY) SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
  if (!tray) return DefWindowProcA(wnd, message, wParam, lParam);
  return tray->OnHelperMessage(wnd, message, wParam, lParam);
}

LRESULT CSystemTray::OnHelperMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunQueuedMessage) {
    m_work.RunQueued();
    return 0;
  }
  if (message == WM_TIMER && wParam == kFrameTimer) {
    OnFrameTimer();
    return 0;
  }
  // RegisterWindowMessageA returns 0 on failure; without the second test WM_NULL would then pass
  // for the broadcast.
  if (message == TaskbarCreatedMessage() && message != 0) {
    // A new taskbar knows no icons.
    m_inShell = false;
    ReAddIcon();
    return 0;
  }
  if (message == WM_SETTINGCHANGE && wParam == SPI_SETWORKAREA) ReAddIcon();
  return DefWindowProcA(wnd, message, wParam, lParam);
}

NOTIFYICONDATAA CSystemTray::IconData(UINT flags) const {
  NOTIFYICONDATAA data = {};
  data.cbSize = m_shell.dataSize;
  // The window and uID together tell the shell which icon is meant.
  data.hWnd = m_notifyWnd;
  data.uID = m_id;
  data.uFlags = flags;
  data.uCallbackMessage = m_callbackMessage;
  data.hIcon = m_icon;
  std::lock_guard<std::mutex> lock(m_tipLock);
  // m_tip may hold 127 characters; with a tipRoom of 64 the shell gets the first 63.
  CopyCut(data.szTip, m_shell.tipRoom, m_tip);
  return data;
}

bool CSystemTray::Notify(DWORD action, UINT flags) {
  NOTIFYICONDATAA data = IconData(flags);
  return Shell_NotifyIconA(action, &data) != FALSE;
}

bool CSystemTray::AddIcon() {
  if (!m_shell.hasTray || !m_notifyWnd) return false;
  m_inShell = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  return m_inShell;
}

void CSystemTray::ReAddIcon() {
  if (m_state != IconState::Shown || !m_shell.hasTray) return;
  // Fails harmlessly when the shell still has the icon.
  if (Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP)) m_inShell = true;
}

bool CSystemTray::SetTooltipText(const char* text) {
  {
    std::lock_guard<std::mutex> lock(m_tipLock);
    CopyCut(m_tip, kTipRoom, text);
  }
  // The text is kept even when this returns false, and the next add carries it.
  return m_inShell && Notify(NIM_MODIFY, NIF_TIP);
}

bool CSystemTray::SetTooltipText(UINT stringId) {
  char text[kTipRoom];
  if (LoadStringA(m_instance, stringId, text, static_cast<int>(sizeof(text))) <= 0) return false;
  return SetTooltipText(text);
}

std::string CSystemTray::GetTooltipText() const {
  std::lock_guard<std::mutex> lock(m_tipLock);
  return m_tip;
}

bool CSystemTray::DoShowBalloon(const Request& request) {
  if (!m_shell.balloons || !m_inShell) return false;
  NOTIFYICONDATAA data = IconData(NIF_INFO);
  CopyCut(data.szInfo, sizeof(data.szInfo), request.text);
  CopyCut(data.szInfoTitle, sizeof(data.szInfoTitle), request.title);
  data.dwInfoFlags = request.iconKind;
  // 4294967 seconds is the most whose milliseconds fit 32 bits: 4294967000, while one second more
  // would wrap.
  const UINT maxSeconds = 0xFFFFFFFFu / 1000;
  data.uTimeout = (request.timeoutSeconds < maxSeconds ? request.timeoutSeconds : maxSeconds) * 1000;
  return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

bool CSystemTray::HideIcon() {
  if (m_state != IconState::Shown) return false;
  // Recorded even when the shell has no icon at the moment, so a new taskbar does not bring it
  // back.
  m_state = IconState::Hidden;
  if (!m_inShell) return false;
  if (!m_shell.hidesIcons) {
    m_inShell = false;
    return Notify(NIM_DELETE, 0);
  }
  NOTIFYICONDATAA data = IconData(NIF_STATE);
  data.dwState = NIS_HIDDEN;
  // The mask limits the change to the hidden bit. m_inShell stays true, so tooltip changes and
  // removal still reach the hidden icon.
  data.dwStateMask = NIS_HIDDEN;
  return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

bool CSystemTray::RemoveIcon() {
  m_state = IconState::None;
  if (!m_inShell) return false;
  // Cleared before the delete, so a second call returns false without asking the shell.
  m_inShell = false;
  return Notify(NIM_DELETE, 0);
}
