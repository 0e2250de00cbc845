// CSystemTray: one notification-area icon with its popup menu, frame animation, balloons and hide-to-tray.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "classlib/ui_thread_queue.h"

// What the running shell offers, decided once from the system version.
struct TrayShell {
  bool hasTray = false;     // version 4 and later have a notification area
  bool balloons = false;    // NT family from 5.0 on
  bool hidesIcons = false;  // NT family from 5.0 on hide an icon; older shells can only remove it
  DWORD dataSize = 0;       // the NOTIFYICONDATAA size this shell understands
  size_t tipRoom = 0;       // tooltip buffer, terminator included

  static TrayShell ForVersion(DWORD platformId, DWORD major, DWORD minor);
  static TrayShell Running();
};

// Owns one icon in the notification area and a hidden helper window (frame timer, work handed
// over from other threads, the shell's "TaskbarCreated"). Create it, use it and destroy it on one
// thread, the UI thread; SetIconList, Animate, StopAnimation, ShowBalloon and GetTooltipText may
// be called from any thread and never wait for the UI thread.
class CSystemTray {
 public:
  static constexpr size_t kTipRoom = 128;           // at most 127 characters of tooltip
  static constexpr size_t kBalloonTextRoom = 256;   // at most 255
  static constexpr size_t kBalloonTitleRoom = 64;   // at most 63

  CSystemTray();
  explicit CSystemTray(const TrayShell& shell);
  virtual ~CSystemTray();
  CSystemTray(const CSystemTray&) = delete;
  CSystemTray& operator=(const CSystemTray&) = delete;

  // Adds the icon: mouse events on it reach notifyWnd as callbackMessage, with id as wParam and
  // the mouse message in lParam's low word. id also names the popup menu resource. notifyWnd
  // becomes the target of menu commands. False when no icon could be added (no notification
  // area, or the shell refused); the object still works, without visible effect.
  bool Create(HWND notifyWnd, UINT callbackMessage, const char* tooltip, HICON icon, UINT id);

  bool SetTooltipText(const char* text);
  // Text from the program's string table; false (and no change) when the string is missing.
  bool SetTooltipText(UINT stringId);
  // Any thread.
  std::string GetTooltipText() const;
  // The icon at rest. While an animation runs it is the icon shown again when the animation stops.
  bool SetIcon(HICON icon);

  void SetTargetWnd(HWND target) { m_target = target; }
  HWND GetTargetWnd() const { return m_target; }

  // The notify window hands both parameters of the callback message here. Right button up opens
  // the menu, a left double-click posts the default item's command to the target. Returns 1 when
  // the event was acted on, 0 otherwise.
  LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);

  // Hides wnd (and with it its taskbar button) / shows it again, active and in the foreground.
  // The caption rectangle moves between window and notification area when the system animates
  // windows or forceAnimation is set.
  bool HideToTray(HWND wnd, bool forceAnimation = false);
  bool RestoreFromTray(HWND wnd, bool forceAnimation = false);

  // Any thread. From another thread the call is queued for the UI thread, and true means that it
  // was handed over; on the UI thread it runs at once and returns its own result.
  bool SetIconList(HICON first, HICON second);
  // Shows the next frame every frameMs; after seconds, or never when seconds is negative, it stops.
  bool Animate(UINT frameMs, int seconds);
  // Ends the animation and shows the icon from before it again.
  bool StopAnimation();
  // iconKind as NIIF_*; longer texts are cut. Nothing happens before NT 5.0.
  bool ShowBalloon(const char* text, const char* title, DWORD iconKind, UINT timeoutSeconds);

  // Hidden on shells that can hide icons, removed elsewhere; not added again when the taskbar is
  // re-created.
  bool HideIcon();
  // Deletes the icon from the notification area.
  bool RemoveIcon();

  // The longest tooltip the running shell shows, terminator included: 64 before NT 5.0, 128 after.
  size_t TipRoom() const { return m_shell.tipRoom; }

  // State, for the UI thread.
  HICON GetIcon() const { return m_icon; }
  bool IsAnimating() const { return m_animating; }
  bool IsHidden() const { return m_state == IconState::Hidden; }
  HWND GetHelperWnd() const { return m_helper.get(); }

 protected:
  // Called with the popup menu each time before it opens; the default item is already set.
  virtual void CustomizeMenu(HMENU popup);
  // The system's window animation setting, and the caption's flight itself; tests stand in for both.
  virtual bool SystemAnimatesWindows() const;
  virtual void DrawCaptionAnimation(HWND wnd, const RECT& from, const RECT& to);

 private:
  enum class IconState { None, Shown, Hidden };

  // Helper window: "run the queued work" and the frame timer.
  static constexpr UINT kRunQueuedMessage = WM_APP + 1;
  static constexpr UINT_PTR kFrameTimer = 1;

  // Work from another thread: a plain record, so queueing and running it allocate nothing on the
  // UI thread.
  struct Request {
    enum class Kind { IconList, Animate, Stop, Balloon } kind = Kind::Stop;
    HICON first = nullptr, second = nullptr;
    UINT frameMs = 0;
    int seconds = 0;
    DWORD iconKind = 0;
    UINT timeoutSeconds = 0;
    char text[kBalloonTextRoom] = {};
    char title[kBalloonTitleRoom] = {};
  };

  struct WindowDestroyer {
    void operator()(HWND wnd) const { DestroyWindow(wnd); }
  };
  using HelperWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

  // Copies at most room - 1 characters of src (null reads as empty) and terminates.
  static void CopyCut(char* dest, size_t room, const char* src);

  static LRESULT CALLBACK HelperProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnHelperMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool CreateHelper();
  void DestroyHelper();

  bool Submit(const Request& request);
  bool Run(const Request& request);

  // The icon's record as the running shell reads it, uFlags saying which fields count.
  NOTIFYICONDATAA IconData(UINT flags) const;
  bool Notify(DWORD action, UINT flags);
  bool AddIcon();
  void ReAddIcon();
  void ShowFrame(HICON icon);

  bool DoSetIconList(HICON first, HICON second);
  bool DoAnimate(UINT frameMs, int seconds);
  bool DoStopAnimation();
  void OnFrameTimer();
  bool DoShowBalloon(const Request& request);

  bool ShowMenu();
  bool PostDefaultCommand();
  void AnimateCaption(HWND wnd, bool toTray, bool forceAnimation);

  const TrayShell m_shell;
  HINSTANCE m_instance;

  HelperWindow m_helper;
  HWND m_notifyWnd = nullptr;
  HWND m_target = nullptr;  // borrowed: the window that gets the menu's commands
  UINT m_callbackMessage = 0;
  UINT m_id = 0;
  HICON m_icon = nullptr;   // borrowed from the caller, like the frames
  IconState m_state = IconState::None;
  bool m_inShell = false;   // the shell holds our icon (perhaps hidden)

  HICON m_frames[2] = {};
  size_t m_frameCount = 0;
  size_t m_frame = 0;
  bool m_animating = false;
  bool m_timed = false;
  DWORD m_animationStart = 0;
  DWORD m_animationMs = 0;
  HICON m_restIcon = nullptr;

  mutable std::mutex m_tipLock;
  char m_tip[kTipRoom] = {};

  // Bound to the helper window while it lives.
  CUiThreadQueue<Request> m_work{[this](Request& request) { return Run(request); }};
};
