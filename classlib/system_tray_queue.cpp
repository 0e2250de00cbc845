// CSystemTray: the calls other threads make, queued and handed to the helper window's thread.
#include "classlib/system_tray.h"

// Turns calls that may come from any thread into Request records. Each public method fills in its
// kind and the fields that kind uses, then Submit gives the record to m_work, which runs it at
// once on the UI thread or queues it. Run picks the matching Do method by kind.
bool CSystemTray::SetIconList(HICON first, HICON second) {
  Request request;
  request.kind = Request::Kind::IconList;
  request.first = first;
  request.second = second;
  return Submit(request);
}

bool CSystemTray::Animate(UINT frameMs, int seconds) {
  Request request;
  request.kind = Request::Kind::Animate;
  request.frameMs = frameMs;
  request.seconds = seconds;
  return Submit(request);
}

bool CSystemTray::StopAnimation() {
  Request request;
  request.kind = Request::Kind::Stop;
  return Submit(request);
}

bool CSystemTray::ShowBalloon(const char* text, const char* title, DWORD iconKind, UINT timeoutSeconds) {
  // m_shell is const, so any thread may read it without a lock.
  if (!m_shell.balloons) return false;
  Request request;
  request.kind = Request::Kind::Balloon;
  // The record carries its own copies, so the caller's strings need not outlive the call.
  CopyCut(request.text, sizeof(request.text), text);
  CopyCut(request.title, sizeof(request.title), title);
  request.iconKind = iconKind;
  request.timeoutSeconds = timeoutSeconds;
  return Submit(request);
}

bool CSystemTray::Submit(const Request& request) { return m_work.Submit(request); }

bool CSystemTray::Run(const Request& request) {
  switch (request.kind) {
    case Request::Kind::IconList:
      return DoSetIconList(request.first, request.second);
    case Request::Kind::Animate:
      return DoAnimate(request.frameMs, request.seconds);
    case Request::Kind::Stop:
      return DoStopAnimation();
    case Request::Kind::Balloon:
      return DoShowBalloon(request);
  }
  return false;
}
