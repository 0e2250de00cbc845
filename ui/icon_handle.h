// CIconHandle: the one owner of an icon loaded from the resources, destroyed exactly once.
#pragma once

#include <windows.h>

#include <utility>

class CIconHandle {
 public:
  CIconHandle() = default;
  explicit CIconHandle(HICON icon) : m_hIcon(icon) {}
  ~CIconHandle() { Destroy(); }
  CIconHandle(const CIconHandle&) = delete;
  CIconHandle& operator=(const CIconHandle&) = delete;
  CIconHandle(CIconHandle&& other) noexcept : m_hIcon(other.Detach()) {}
  CIconHandle& operator=(CIconHandle&& other) noexcept {
    if (this != &other) Attach(other.Detach());
    return *this;
  }

  // Loads icon id of the program at size x size pixels (0: the system's size for a big icon);
  // nullptr when it is missing. Replaces the icon held.
  HICON Load(UINT id, int size) {
    Attach(static_cast<HICON>(::LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size,
                                           size == 0 ? LR_DEFAULTSIZE : 0)));
    return m_hIcon;
  }

  HICON Get() const { return m_hIcon; }
  void Attach(HICON icon) {
    Destroy();
    m_hIcon = icon;
  }
  HICON Detach() { return std::exchange(m_hIcon, nullptr); }
  void Destroy() {
    if (m_hIcon) ::DestroyIcon(std::exchange(m_hIcon, nullptr));
  }

 private:
  HICON m_hIcon = nullptr;
};
