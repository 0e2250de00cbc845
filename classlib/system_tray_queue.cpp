// CSystemTray: the calls other threads make, queued and handed to the helper window's thread.
#include "classlib/system_tray.h"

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
  if (!m_shell.balloons) return false;
  Request request;
  request.kind = Request::Kind::Balloon;
  CopyCut(request.text, sizeof(request.text), text);
  CopyCut(request.title, sizeof(request.title), title);
  request.iconKind = iconKind;
  request.timeoutSeconds = timeoutSeconds;
  return Submit(request);
}

bool CSystemTray::Submit(const Request& request) {
  {
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (!m_postWnd) return false;
    if (GetCurrentThreadId() != m_ownerThread) {
      // Posting never waits for the UI thread; the lock only guards the queue.
      m_queue.push_back(request);
      if (PostMessageA(m_postWnd, kRunQueuedMessage, 0, 0)) return true;
      m_queue.pop_back();
      return false;
    }
  }
  // On the UI thread: what other threads queued before comes first.
  RunQueued();
  return Run(request);
}

void CSystemTray::RunQueued() {
  std::deque<Request> work;
  {
    std::lock_guard<std::mutex> lock(m_queueLock);
    work.swap(m_queue);
  }
  for (const Request& request : work) Run(request);
}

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
