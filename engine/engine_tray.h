// What the dispatch engine asks of the tray icon: the busy animation and error balloons.
// The main window's tray object implements it; tests hand in a double. Every call may come
// from a scan worker's thread, so an implementation hands the work to its own window's thread.
#pragma once

#include <windows.h>

#include <string>

class IEngineTray {
 public:
  virtual ~IEngineTray() = default;

  // The animation's frames: the icon at rest first, the busy icon second.
  virtual bool SetIconList(HICON first, HICON second) = 0;
  // Changes the icon every frameMs to the next frame; seconds -1 runs until StopAnimation.
  virtual bool Animate(UINT frameMs, int seconds) = 0;
  // Stops the frames and shows the icon from before the animation again.
  virtual bool StopAnimation() = 0;
  // iconKind as NIIF_* (2 = warning); title at most 63 characters, text at most 255.
  virtual bool ShowBalloon(const char* text, const char* title, DWORD iconKind, UINT timeoutSeconds) = 0;
  // The title of the error balloons: the tooltip, in the form that fits a balloon's title.
  virtual std::string BalloonTitle() const = 0;
};
