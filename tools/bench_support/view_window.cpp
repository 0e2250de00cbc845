/*
 * Builds a frame window with a read-only rich edit control inside it, keeps both for the object's
 * lifetime and puts the frame on screen only on request.
 */
#include "tools/bench_support/view_window.h"

namespace bench {

CViewWindow::CViewWindow(bool shown) {
  // The library registers the RICHEDIT class, so it must be loaded before the control is created.
  LoadLibraryA("riched32.dll");
  m_hFrame = CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 620, 440, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  m_hView = CreateWindowExA(0, "RICHEDIT", "",
                            WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_NOHIDESEL | ES_AUTOHSCROLL |
                                WS_VSCROLL | WS_BORDER,
                            0, 0, 600, 400, m_hFrame, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (shown) {
    ShowWindow(m_hFrame, SW_SHOW);
    UpdateWindow(m_hFrame);
  }
}

CViewWindow::~CViewWindow() {
  // Destroying the frame destroys its child view too.
  if (m_hFrame) DestroyWindow(m_hFrame);
}

}  // namespace bench
